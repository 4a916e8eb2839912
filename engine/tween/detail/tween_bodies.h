#pragma once
// Inside the tween manager: what each kind of tween writes.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/tween/detail/tween_store.h"
#include "engine/tween/tween.h"

namespace engine::detail {

// ---- value arithmetic; the ends are written exactly
inline float Mix(float a, float b, float f) { return a + (b - a) * f; }
inline int Mix(int a, int b, float f) {
    return static_cast<int>(
        std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * static_cast<double>(f)));
}
inline Vec2 Mix(const Vec2& a, const Vec2& b, float f) { return a + (b - a) * f; }
inline Vec3 Mix(const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; }
inline Vec4 Mix(const Vec4& a, const Vec4& b, float f) { return a + (b - a) * f; }
inline Color Mix(const Color& a, const Color& b, float f) {
    return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}
template <class T>
T MixExact(const T& a, const T& b, float f) {
    if (f == 0.0f) return a;
    if (f == 1.0f) return b;
    return Mix(a, b, f);
}

template <class T>
T Plus(const T& a, const T& b) {
    return a + b;
}
inline Color Plus(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

inline Vec3 Snap(const Vec3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// A start read from Access when the tween begins, an end given (or added, when relative).
// Access: T Get(); void Set(const T&).
template <class T, class Access>
class ValueBody final : public TweenBody {
public:
    ValueBody(Access access, T end) : access_(std::move(access)), end_(end), given_(end) {
        if constexpr (requires { access_.t; }) hot_ = access_.t;
    }
    void Begin(bool relative) override {
        start_ = access_.Get();
        end_ = relative ? Plus(start_, given_) : given_;
    }
    void Apply(float f) override { access_.Set(MixExact(start_, end_, f)); }

private:
    Access access_;
    T start_{}, end_{}, given_{};
};

// Adds its change step by step, so tweens on the same value add up. Access as above.
template <class T, class Access>
class AddBody final : public TweenBody {
public:
    AddBody(Access access, T change) : access_(std::move(access)), change_(change) { hot_ = access_.t; }
    void Begin(bool) override { last_ = 0.0f; }
    void Apply(float f) override {
        if (f == last_) return;
        access_.Set(access_.Get() + change_ * (f - last_));
        last_ = f;
    }

private:
    Access access_;
    T change_{};
    float last_ = 0.0f;
};

class RotateBody final : public TweenBody {
public:
    RotateBody(Transform* t, bool local, const Vec3& euler, RotateMode mode)
        : t_(t), local_(local), given_(euler), mode_(mode) {
        hot_ = t;
    }
    void Begin(bool relative) override;
    void Apply(float f) override;

private:
    Quat Read() const { return local_ ? t_->localRotation() : t_->rotation(); }
    void Write(const Quat& q) {
        if (local_) {
            t_->SetLocalRotation(q);
        } else {
            t_->SetRotation(q);
        }
    }
    Transform* t_;
    bool local_;
    Vec3 given_;
    RotateMode mode_;
    Quat start_{1, 0, 0, 0}, end_{1, 0, 0, 0};
    Vec3 startEuler_{0}, change_{0};
};

class LookAtBody final : public TweenBody {
public:
    LookAtBody(Transform* t, const Vec3& point, const Vec3& up) : t_(t), point_(point), up_(up) { hot_ = t; }
    void Begin(bool relative) override;
    void Apply(float f) override;

private:
    Transform* t_;
    Vec3 point_, up_;
    Quat start_{1, 0, 0, 0}, end_{1, 0, 0, 0};
};

// Euler angles (degrees, applied z, x, y) as Rotations::Euler gives them, from
// half-angle sines and cosines directly: rotation tweens build one every frame.
Quat EulerRotation(const Vec3& degrees);

// Punch and shake: offsets from the start along a path of waypoints; the last one is 0.
class PathBody final : public TweenBody {
public:
    enum class Channel { LocalPosition, LocalScale, LocalRotation };
    struct Segment {
        Vec3 point;  // the offset reached at the end of the segment
        float end;   // normalised end time
    };
    PathBody(Transform* t, Channel channel, const std::vector<Vec3>& points, const std::vector<float>& ends,
             bool snapping);
    PathBody(const PathBody&) = delete;
    PathBody& operator=(const PathBody&) = delete;
    void Begin(bool relative) override;
    void Apply(float f) override;
    Vec3 OffsetAt(float f);

private:
    static constexpr size_t kInline = 12;  // a punch or shake of up to 1.2 s at vibrato 10 needs no more
    Transform* t_;
    Channel channel_;
    bool snapping_;
    uint32_t count_ = 0;
    uint32_t last_ = 0;  // the segment the last frame was in: the search starts there
    Vec3 start_{0};
    Quat startRotation_{1, 0, 0, 0};
    const Segment* segments_ = nullptr;
    Segment inline_[kInline];
    std::vector<Segment> more_;
};

class TextBody final : public TweenBody {
public:
    // chars: the scramble set of a Custom mode.
    TextBody(TextTarget* target, std::string end, bool richText, ScrambleMode mode, std::string chars);
    void Begin(bool relative) override;
    void Apply(float f) override;

private:
    struct Token {
        uint32_t begin, size;
        bool tag;
    };
    void AppendScramble(size_t count);

    TextTarget* target_;
    std::string end_;
    std::string start_;
    std::string chars_;  // the scramble set
    std::vector<Token> endTokens_;
    std::vector<uint32_t> startChars_;  // byte offset of each character of the start text
    size_t endVisible_ = 0;
    bool richText_;
    std::string buffer_;  // reused, so a running text tween does not allocate
    size_t shown_ = static_cast<size_t>(-1);
};

}  // namespace engine::detail
