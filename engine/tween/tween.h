#pragma once
// Tweens: fire-and-forget animations with a fluent setup.
//
//   Tween::LocalMove(transform(), {count, 1, 0}, 0.15f).SetEase(Ease::Linear).OnComplete([this] { StartShoot(); });
//
// A Tween is a light handle (slot and generation): copy it freely; once its tween
// has finished or been killed every call on it does nothing and IsActive() is false.
// Tweens advance once per frame, after Update and the routines, in game time
// (SetUpdate(true) for real time); start values are read when a tween starts, that
// is on its first frame after its delay.
//
// Binding: a tween is bound to its target (the transform, component or object it
// animates) and to its owner, which is the component whose code created it (or the
// object given to SetLink). When either is destroyed the tween ends silently: it
// writes nothing more and runs no callbacks, so callbacks may capture `this`.
// Tween::Kill(target) kills every tween on that exact target.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/fields.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_targets.h"

namespace engine {

class Object;
class Transform;

enum class LoopType : uint8_t {
    Restart,      // each loop starts over from the start value
    Yoyo,         // back and forth
    Incremental,  // each loop adds the change again
};

enum class RotateMode : uint8_t {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // turns through the Euler angles as given, so (0, 360, 0) is a full turn
    LocalAxisAdd,   // adds the angles about the object's own axes (always relative)
    WorldAxisAdd,   // adds the angles about the world axes (always relative)
};

enum class ScrambleMode : uint8_t { None, All, Uppercase, Lowercase, Numerals, Custom };

struct TweenId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: no tween
    bool operator==(const TweenId&) const = default;
};

namespace detail {
// The handle calls, in one place for Tween and Sequence.
struct TweenOps {
    static void SetEase(TweenId id, Ease ease, float overshoot, float period);
    static void SetDelay(TweenId id, float seconds);
    static void SetLoops(TweenId id, int loops, LoopType type);
    static void SetRelative(TweenId id, bool relative);
    static void SetUpdate(TweenId id, bool unscaledTime);
    static void SetAutoKill(TweenId id, bool autoKill);
    static void SetLink(TweenId id, Object* owner);
    static void SetTarget(TweenId id, Object* target);
    enum class Callback { Start, Update, StepComplete, Complete, Kill };
    static void SetCallback(TweenId id, Callback which, std::function<void()> fn);
    static void Pause(TweenId id);
    static void Play(TweenId id);
    static void Restart(TweenId id, bool includeDelay);
    static void Complete(TweenId id);
    static void Kill(TweenId id, bool complete);
    static bool IsActive(TweenId id);
    static bool IsPlaying(TweenId id);
    static bool IsComplete(TweenId id);
    static float Duration(TweenId id, bool includeLoops);
    static float Elapsed(TweenId id, bool includeLoops);
    static float Delay(TweenId id);
    static int CompletedLoops(TweenId id);
};
}  // namespace detail

// The calls every tween and sequence handle has; each setter returns the handle.
template <class Self>
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    // Default: out-quad for tweens, linear for sequences.
    Self& SetEase(Ease ease, float overshoot = Eases::kDefaultOvershoot, float period = 0.0f) {
        detail::TweenOps::SetEase(id_, ease, overshoot, period);
        return self();
    }
    // Seconds before the tween starts; runs once, not before every loop.
    Self& SetDelay(float seconds) {
        detail::TweenOps::SetDelay(id_, seconds);
        return self();
    }
    // loops: how many times to play, -1 endless.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        detail::TweenOps::SetLoops(id_, loops, type);
        return self();
    }
    // The end value is added to the start value.
    Self& SetRelative(bool relative = true) {
        detail::TweenOps::SetRelative(id_, relative);
        return self();
    }
    // true: real time, unaffected by the time scale.
    Self& SetUpdate(bool unscaledTime) {
        detail::TweenOps::SetUpdate(id_, unscaledTime);
        return self();
    }
    // false keeps a finished tween so it can be restarted; kill it when done.
    Self& SetAutoKill(bool autoKill) {
        detail::TweenOps::SetAutoKill(id_, autoKill);
        return self();
    }
    // The object the tween lives and dies with, instead of the component that
    // created it; nullptr: no owner, the tween runs until it ends or its target goes.
    Self& SetLink(Object* owner) {
        detail::TweenOps::SetLink(id_, owner);
        return self();
    }
    // Binds a value tween or delayed call to an object, for Tween::Kill(target).
    Self& SetTarget(Object* target) {
        detail::TweenOps::SetTarget(id_, target);
        return self();
    }
    Self& OnStart(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Start, std::move(fn)); }
    Self& OnUpdate(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Update, std::move(fn)); }
    // After every loop, the last one included.
    Self& OnStepComplete(std::function<void()> fn) {
        return Set(detail::TweenOps::Callback::StepComplete, std::move(fn));
    }
    // Once, at the very end (never for a tween killed without completing).
    Self& OnComplete(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Complete, std::move(fn)); }
    // When killed by a call to Kill (not when it finishes, nor when its target or owner goes).
    Self& OnKill(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Kill, std::move(fn)); }

    Self& Pause() {
        detail::TweenOps::Pause(id_);
        return self();
    }
    Self& Play() {
        detail::TweenOps::Play(id_);
        return self();
    }
    // Back to the start values and playing again (also after it finished, with SetAutoKill(false)).
    Self& Restart(bool includeDelay = true) {
        detail::TweenOps::Restart(id_, includeDelay);
        return self();
    }
    // Jumps to the end and runs the completion (an endless tween ends after its current loop).
    void Complete() { detail::TweenOps::Complete(id_); }
    // Stops the tween where it is; with complete, jumps to the end first.
    void Kill(bool complete = false) { detail::TweenOps::Kill(id_, complete); }

    bool IsActive() const { return detail::TweenOps::IsActive(id_); }
    // Active, not paused and not finished (a tween waiting out its delay is playing).
    bool IsPlaying() const { return detail::TweenOps::IsPlaying(id_); }
    bool IsComplete() const { return detail::TweenOps::IsComplete(id_); }
    // Seconds, without the delay; infinity for endless loops with includeLoops.
    float Duration(bool includeLoops = true) const { return detail::TweenOps::Duration(id_, includeLoops); }
    // Seconds played, without the delay; without includeLoops, within the current loop.
    float Elapsed(bool includeLoops = true) const { return detail::TweenOps::Elapsed(id_, includeLoops); }
    float Delay() const { return detail::TweenOps::Delay(id_); }
    int CompletedLoops() const { return detail::TweenOps::CompletedLoops(id_); }
    TweenId Id() const { return id_; }

protected:
    TweenId id_;

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& Set(detail::TweenOps::Callback which, std::function<void()> fn) {
        detail::TweenOps::SetCallback(id_, which, std::move(fn));
        return self();
    }
};

// The value types of value tweens.
template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
    std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Color>;

class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenHandle(id) {}

    // ---- transforms (positions and scales are local unless the name says otherwise)
    static Tween Move(Transform* target, const Vec3& endPosition, float duration, bool snapping = false);
    static Tween MoveX(Transform* target, float endX, float duration, bool snapping = false);
    static Tween MoveY(Transform* target, float endY, float duration, bool snapping = false);
    static Tween MoveZ(Transform* target, float endZ, float duration, bool snapping = false);
    static Tween LocalMove(Transform* target, const Vec3& endPosition, float duration, bool snapping = false);
    static Tween LocalMoveX(Transform* target, float endX, float duration, bool snapping = false);
    static Tween LocalMoveY(Transform* target, float endY, float duration, bool snapping = false);
    static Tween LocalMoveZ(Transform* target, float endZ, float duration, bool snapping = false);
    // Adds change to the position bit by bit, so moves running side by side add up.
    static Tween MoveBy(Transform* target, const Vec3& change, float duration);
    static Tween LocalMoveBy(Transform* target, const Vec3& change, float duration);

    // To world Euler angles (degrees) / local Euler angles.
    static Tween Rotate(Transform* target, const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* target, const Vec3& endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    // Turns the forward toward a world point (read when the tween starts).
    static Tween LookAt(Transform* target, const Vec3& worldPoint, float duration, const Vec3& up = Vectors::Up);

    static Tween Scale(Transform* target, const Vec3& endScale, float duration);
    static Tween Scale(Transform* target, float endUniformScale, float duration);
    static Tween ScaleX(Transform* target, float endX, float duration);
    static Tween ScaleY(Transform* target, float endY, float duration);
    static Tween ScaleZ(Transform* target, float endZ, float duration);
    // Adds change to the local scale bit by bit, so changes running side by side add up
    // and an equal negative change undoes a positive one.
    static Tween ScaleBy(Transform* target, const Vec3& change, float duration);

    // Swings out along punch and back, shrinking, and ends exactly where it started.
    // About vibrato x duration swings; elasticity 1 swings fully to the other side, 0 not at all.
    static Tween PunchPosition(Transform* target, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f, bool snapping = false);
    static Tween PunchScale(Transform* target, const Vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // punch in Euler degrees, about the object's own axes.
    static Tween PunchRotation(Transform* target, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);

    // Shakes in random directions (from engine::Random): each new direction is the last
    // one turned by 180 degrees plus or minus up to randomness degrees. With fadeOut the
    // strength falls to 0; either way it ends where it started. A 0 axis of strength stays still.
    static Tween ShakePosition(Transform* target, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeRotation(Transform* target, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeRotation(Transform* target, float duration, float strength = 90.0f, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeScale(Transform* target, float duration, const Vec3& strength, int vibrato = 10,
                            float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeScale(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                            float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    // ---- values
    // Reads the start with getter when the tween starts and writes every frame with setter.
    // owner: the object the getter and setter reach into; the tween ends when it goes.
    template <TweenValue T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);
    template <TweenValue T>
    static Tween To(Object* owner, std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);
    // From a fixed start; onUpdate gets the value every frame.
    template <TweenValue T>
    static Tween Value(T from, T to, float duration, std::type_identity_t<std::function<void(T)>> onUpdate);
    // Runs fn after seconds (game time, or real time with ignoreTimeScale).
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);

    // ---- colours, materials, screen elements, texts
    // owner: needed when the target is not itself an engine object (a component or record).
    static Tween Color(ColorTarget* target, const engine::Color& endColor, float duration, Object* owner = nullptr);
    // The alpha only; red, green and blue are read fresh every frame.
    static Tween Fade(ColorTarget* target, float endAlpha, float duration, Object* owner = nullptr);
    static Tween Color(MaterialPropertyTarget* target, const std::string& property, const engine::Color& endColor,
                       float duration, Object* owner = nullptr);
    static Tween Fade(MaterialPropertyTarget* target, const std::string& property, float endAlpha, float duration,
                      Object* owner = nullptr);
    static Tween Float(MaterialPropertyTarget* target, const std::string& property, float endValue, float duration,
                       Object* owner = nullptr);
    static Tween AnchorPos(AnchoredPositionTarget* target, const Vec2& endPosition, float duration,
                           Object* owner = nullptr);
    static Tween AnchorPosX(AnchoredPositionTarget* target, float endX, float duration, Object* owner = nullptr);
    static Tween AnchorPosY(AnchoredPositionTarget* target, float endY, float duration, Object* owner = nullptr);
    // Reveals endText left to right over the text it starts from. With a scramble mode
    // the characters not yet final are random ones from the mode's set (scrambleChars
    // for Custom), drawn from engine::Random every frame. With richText, tags such as
    // <color=#f00> are copied whole and do not count as characters.
    static Tween Text(TextTarget* target, const std::string& endText, float duration, bool richText = true,
                      ScrambleMode scramble = ScrambleMode::None, const std::string& scrambleChars = {},
                      Object* owner = nullptr);

    // ---- by target
    // Kills every tween bound to target (also inside sequences); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int Complete(const Object* target);
    static bool IsTweening(const Object* target);
    static int KillAll(bool complete = false);

    using TweenHandle::Complete;
    using TweenHandle::Kill;
};

}  // namespace engine

COPTERS_ENUM(engine::LoopType, "Restart", "Yoyo", "Incremental");
COPTERS_ENUM(engine::RotateMode, "Fast", "FastBeyond360", "LocalAxisAdd", "WorldAxisAdd");
COPTERS_ENUM(engine::ScrambleMode, "None", "All", "Uppercase", "Lowercase", "Numerals", "Custom");
