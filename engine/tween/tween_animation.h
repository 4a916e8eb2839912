#pragma once
// TweenAnimation: one tween set up in the content. It plays when its object
// starts (unless autoPlay is off) and can be stopped, paused, played and
// restarted by game code. It animates `target`, or its own object when unset.
// Colour and fade need a component implementing ColorTarget on that object,
// AnchorPos one implementing AnchoredPositionTarget.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {

enum class TweenAnimationType : uint8_t {
    Move,           // world position to endValueV3
    LocalMove,      // local position to endValueV3
    Rotate,         // world Euler angles to endValueV3, by rotateMode
    LocalRotate,    // local Euler angles to endValueV3, by rotateMode
    Scale,          // local scale to endValueV3 (endValueFloat on every axis with uniformScale)
    PunchPosition,  // punch endValueV3, with vibrato and elasticity
    PunchRotation,
    PunchScale,
    ShakePosition,  // strength endValueV3, with vibrato, randomness, snapping and fadeOut
    ShakeRotation,
    ShakeScale,
    Color,      // to endValueColor
    Fade,       // alpha to endValueFloat
    AnchorPos,  // anchored position to endValueV2
};

class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::Move;
    Ref<GameObject> target;  // unset: this object
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Eases::kDefault;
    int32_t loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool isRelative = false;
    bool ignoreTimeScale = false;
    bool autoPlay = true;
    Vec3 endValueV3{0, 0, 0};
    Vec2 endValueV2{0, 0};
    float endValueFloat = 0.0f;
    engine::Color endValueColor = engine::Color::White();
    bool uniformScale = false;
    RotateMode rotateMode = RotateMode::Fast;
    int32_t vibrato = 10;
    float elasticity = 1.0f;
    float randomness = 90.0f;
    bool snapping = false;
    bool fadeOut = true;

    template <class V>
    void Fields(V& v) {
        v("animationType", animationType);
        v("target", target);
        v("duration", duration);
        v("delay", delay);
        v("ease", ease);
        v("loops", loops);
        v("loopType", loopType);
        v("isRelative", isRelative);
        v("ignoreTimeScale", ignoreTimeScale);
        v("autoPlay", autoPlay);
        v("endValueV3", endValueV3);
        v("endValueV2", endValueV2);
        v("endValueFloat", endValueFloat);
        v("endValueColor", endValueColor);
        v("uniformScale", uniformScale);
        v("rotateMode", rotateMode);
        v("vibrato", vibrato);
        v("elasticity", elasticity);
        v("randomness", randomness);
        v("snapping", snapping);
        v("fadeOut", fadeOut);
    }

    void Start() override;
    void OnDestroy() override;

    // Plays the tween, making it first if there is none (or it was stopped).
    void Play();
    void Pause();
    // From the start values again (a stopped animation starts from where it stands).
    void Restart();
    // Kills the tween without completing it: the target stays where it is.
    void Stop();
    void Kill() { Stop(); }
    // Jumps to the end (an endless one to the end of its current loop).
    void Complete();
    bool IsPlaying() const { return tween_.IsPlaying(); }
    Tween tween() const { return tween_; }

private:
    Tween Make();
    Tween tween_;
};

}  // namespace engine

COPTERS_ENUM(engine::TweenAnimationType, "Move", "LocalMove", "Rotate", "LocalRotate", "Scale", "PunchPosition",
             "PunchRotation", "PunchScale", "ShakePosition", "ShakeRotation", "ShakeScale", "Color", "Fade",
             "AnchorPos");
