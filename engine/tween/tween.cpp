/*
 * Builds tweens. A factory checks its target, wraps a way of reading and writing one value in a
 * body and hands that body to the TweenStore, which gives back the id held in the returned handle.
 * Value tweens pair a generic body with one of the small access structs below, while rotations,
 * look-ats, punches, shakes and texts have bodies of their own. A body works in two steps: Begin
 * reads the start value, then Apply(f) writes the value at eased progress f, so Begin has to come
 * first. A factory that refuses its target logs an error and returns an empty handle, on which
 * further calls do nothing. The calls at the end find tweens by the id of their target.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/detail/tween_bodies.h"
#include "engine/tween/detail/tween_store.h"

namespace engine {
using namespace detail;

namespace {

// ---- where the values live

struct PositionAccess {
    // The access structs share one shape, Get and Set, which is what ValueBody and AddBody are
    // instantiated with. They hold a plain pointer they do not own, so the tween has to be bound
    // to an object that lives no longer than what the pointer reaches.
    Transform* t;
    bool snap;
    Vec3 Get() const { return t->position(); }
    void Set(const Vec3& v) const { t->SetPosition(snap ? Snap(v) : v); }
};
struct LocalPositionAccess {
    Transform* t;
    bool snap;
    Vec3 Get() const { return t->localPosition(); }
    void Set(const Vec3& v) const { t->SetLocalPosition(snap ? Snap(v) : v); }
};
// One axis; the other two are read fresh every frame so tweens on other axes combine.
struct PositionAxisAccess {
    Transform* t;
    // 0, 1 or 2 for x, y or z; used unchecked as an index into the vector.
    int axis;
    bool local;
    bool snap;
    float Get() const { return (local ? t->localPosition() : t->position())[axis]; }
    void Set(float v) const {
        Vec3 p = local ? t->localPosition() : t->position();
        // Only the tweened axis is rounded, so a snapping MoveX leaves a fractional y alone.
        // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        p[axis] = snap ? std::round(v) : v;
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    }
};
struct ScaleAccess {
    Transform* t;
    Vec3 Get() const { return t->localScale(); }
    void Set(const Vec3& v) const { t->SetLocalScale(v); }
};
struct ScaleAxisAccess {
    Transform* t;
    int axis;
    float Get() const { return t->localScale()[axis]; }
    void Set(float v) const {
        // Reads the whole scale again before writing, so ScaleX and ScaleY can run together
        // without one putting back an old value of the other.
        Vec3 s = t->localScale();
        s[axis] = v;
        t->SetLocalScale(s);
    }
};
template <class T>
struct FunctionAccess {
    // Neither function may be empty, as calling an empty std::function throws; Tween::To checks
    // both before it builds this.
    std::function<T()> get;
    std::function<void(T)> set;
    T Get() const { return get(); }
    void Set(const T& v) const { set(v); }
};
template <class T>
struct FixedStartAccess {
    // Get returns this instead of asking the caller, so the start stays the same however often it
    // is read.
    T from;
    std::function<void(T)> update;
    T Get() const { return from; }
    void Set(const T& v) const { update(v); }
};
struct ColorAccess {
    ColorTarget* c;
    engine::Color Get() const { return c->GetColor(); }
    void Set(const engine::Color& v) const { c->SetColor(v); }
};
struct AlphaAccess {
    ColorTarget* c;
    float Get() const { return c->GetColor().a; }
    // Takes red, green and blue from the target at the moment of writing, so a change other code
    // makes to them during a fade is kept.
    void Set(float a) const { c->SetColor(c->GetColor().WithAlpha(a)); }
};
struct MaterialColorAccess {
    MaterialPropertyTarget* m;
    // A copy of the name, since the tween outlives the call that passed the string in.
    std::string property;
    engine::Color Get() const { return m->GetColor(property); }
    void Set(const engine::Color& v) const { m->SetColor(property, v); }
};
struct MaterialAlphaAccess {
    MaterialPropertyTarget* m;
    std::string property;
    float Get() const { return m->GetColor(property).a; }
    // Looks the colour up again on each write, for the same reason as AlphaAccess: only the alpha
    // belongs to this tween.
    void Set(float a) const { m->SetColor(property, m->GetColor(property).WithAlpha(a)); }
};
struct MaterialFloatAccess {
    MaterialPropertyTarget* m;
    std::string property;
    float Get() const { return m->GetFloat(property); }
    void Set(float v) const { m->SetFloat(property, v); }
};
struct AnchorAccess {
    AnchoredPositionTarget* a;
    Vec2 Get() const { return a->GetAnchoredPosition(); }
    void Set(const Vec2& v) const { a->SetAnchoredPosition(v); }
};
struct AnchorAxisAccess {
    AnchoredPositionTarget* a;
    // 0 for x, 1 for y; a Vec2 has no third axis.
    int axis;
    float Get() const { return a->GetAnchoredPosition()[axis]; }
    void Set(float v) const {
        Vec2 p = a->GetAnchoredPosition();
        p[axis] = v;
        a->SetAnchoredPosition(p);
    }
};

// ---- making records

Tween Make(const char* call, Object* target, float duration, std::unique_ptr<TweenBody> body) {
    // Shared last step of the factories. target may be null (value tweens and delayed calls have
    // none) and so may body (a delayed call only waits). Without a store the body is freed on
    // return and the caller gets an empty handle.
    TweenStore* store = StoreFor(call);
    if (!store) return {};
    return Tween(store->Create(std::move(body), target, duration));
}

bool HasTransform(const char* call, Transform* t) {
    // The null test has to come first, as IsAlive is called through the pointer.
    if (t && t->IsAlive()) return true;
    Log::Error(std::string(call) + ": the transform to tween is missing (null or destroyed); nothing was tweened");
    return false;
}

template <class T, class Access>
Tween MakeValue(const char* call, Object* target, float duration, Access access, T end) {
    // T comes from the type of end and has to be the type the access reads and writes: a Vec3 end
    // goes with PositionAccess, a float end with PositionAxisAccess.
    return Make(call, target, duration, std::make_unique<ValueBody<T, Access>>(std::move(access), end));
}

template <class Transformish>
Tween TransformValue(const char* call, Transform* t, float duration, Transformish access, const auto& end) {
    // The caller has already built access around t, which is fine for a null t because the access
    // only stores the pointer; nothing may call Get or Set before this check.
    if (!HasTransform(call, t)) return {};
    return MakeValue(call, t, duration, std::move(access), end);
}

// The engine object behind an adapter, for the liveness check.
template <class A>
Object* TargetObject(const char* call, A* adapter, Object* owner) {
    // Returns the object the tween will be bound to, or null after logging why there is none.
    // Callers pass on the adapter for reading and writing and this object for the binding.
    if (!adapter) {
        Log::Error(std::string(call) + ": the target is null; nothing was tweened");
        return nullptr;
    }
    // A given owner wins even if the adapter is an engine object itself; the tween is then bound
    // to the owner, and that is the object to give to Tween::Kill. Without one, the cast looks for
    // an Object base beside the adapter interface.
    Object* o = owner ? owner : dynamic_cast<Object*>(adapter);
    if (!o) {
        Log::Error(std::string(call) +
                   ": the target is not an engine object, so the tween could not tell when it is gone; pass the "
                   "object that owns it as owner");
        return nullptr;
    }
    if (!o->IsAlive()) {
        Log::Error(std::string(call) + ": the target has been destroyed; nothing was tweened");
        return nullptr;
    }
    return o;
}

// ---- punch and shake paths

int Segments(float duration, int vibrato) {
    // vibrato 10 over 0.5 s gives 5 segments. At least 2, however short the tween, because the
    // functions below divide by n - 1.
    return std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * static_cast<double>(duration))));
}

// Each swing a little longer than the one before; the last lasts 1.5 times the first.
std::vector<float> SegmentEnds(int n) {
    // Returns the end of each segment as a share of the whole duration, rising to 1. For n = 3 the
    // lengths are 1, 1.25 and 1.5, 3.75 in total, so the ends are about 0.267, 0.6 and 1. n must
    // be 2 or more.
    std::vector<float> ends(static_cast<size_t>(n));
    double total = 0;
    for (int i = 0; i < n; ++i) total += 1.0 + 0.5 * i / (n - 1);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += 1.0 + 0.5 * i / (n - 1);
        ends[static_cast<size_t>(i)] = static_cast<float>(sum / total);
    }
    // Set outright, as the rounded sum may miss 1 by a hair and the path has to cover the full
    // range.
    ends.back() = 1.0f;
    return ends;
}

std::vector<Vec3> PunchPoints(const Vec3& punch, int n, float elasticity) {
    // Offsets from the start value, one per segment end. With n = 5 and elasticity 1 the factors
    // on punch are 1, -0.75, 0.5, -0.25 and 0; with elasticity 0.5 the negative ones halve to
    // -0.375 and -0.125. The loop leaves the last point at zero, which brings the target home.
    elasticity = Mathf::Clamp01(elasticity);
    std::vector<Vec3> points(static_cast<size_t>(n), Vec3(0));
    for (int i = 0; i < n - 1; ++i) {
        float shrink = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
        float side = i % 2 == 0 ? 1.0f : -elasticity;
        points[static_cast<size_t>(i)] = punch * (shrink * side);
    }
    return points;
}

// The product is per component, so axes with a 0 in mask drop out before the rest is brought to
// length 1.
Vec3 MaskedUnit(const Vec3& v, const Vec3& mask) { return Vectors::Normalized(v * mask); }

std::vector<Vec3> ShakePoints(const Vec3& strength, int n, float randomness, bool fadeOut) {
    randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    // 1 for each axis that shakes, 0 for each that stays still; the sum below is then the number
    // of shaking axes, and strength (2, 0, 1) gives 2.
    Vec3 mask(strength.x != 0 ? 1.f : 0.f, strength.y != 0 ? 1.f : 0.f, strength.z != 0 ? 1.f : 0.f);
    int axes = static_cast<int>(mask.x + mask.y + mask.z);
    std::vector<Vec3> points(static_cast<size_t>(n), Vec3(0));
    // No axis shakes: the path is all zeros, and the tween holds the start value for its duration.
    if (axes == 0) return points;
    Vec3 dir = MaskedUnit(Random::onUnitSphere(), mask);
    // The random direction can vanish once masked, for instance when it points along a still axis;
    // the diagonal of the shaking axes stands in for it.
    if (Vectors::Magnitude(dir) == 0.0f) dir = MaskedUnit(Vectors::One, mask);
    for (int i = 0; i < n - 1; ++i) {
        float amount = fadeOut ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.0f;
        // dir has length 1 and strength scales it per axis: dir (0.6, 0.8, 0) with strength (3, 1,
        // 0) gives (1.8, 0.8, 0). When fading with n = 5, the amounts are 1, 0.75, 0.5 and 0.25.
        // Without fading the shake stays at full strength until the last segment, which returns to
        // zero.
        points[static_cast<size_t>(i)] = dir * strength * amount;
        // Turn about 180 degrees, give or take randomness, staying among the shaking axes.
        float turn = 180.0f + Random::Range(-randomness, randomness);
        Vec3 axis;
        if (axes == 3) {
            // An axis at right angles to dir makes the turn swing dir by the full angle; the
            // random vector picks the plane it swings in. If the two are nearly parallel the cross
            // product has almost no length, so a fixed vector is used, Up unless dir is itself
            // close to vertical.
            axis = glm::cross(dir, Random::onUnitSphere());
            if (Vectors::Magnitude(axis) < 1e-4f)
                axis = glm::cross(dir, std::fabs(dir.y) < 0.9f ? Vectors::Up : Vectors::Right);
        } else if (axes == 2) {
            axis = Vec3(1) - mask;  // the still axis is the normal of the shaking plane
        }
        // A single axis leaves nowhere to turn, so the direction just flips and turn goes unused.
        Vec3 next = axes == 1 ? -dir : Rotations::AngleAxis(turn, axis) * dir;
        // Clears what rounding left on a still axis and brings the length back to 1, so errors do
        // not build up from swing to swing. If nothing is left, dir flips instead.
        next = MaskedUnit(next, mask);
        dir = Vectors::Magnitude(next) > 0.0f ? next : -dir;
    }
    return points;
}

Tween MakePath(const char* call, Transform* t, float duration, PathBody::Channel channel,
               const std::vector<Vec3>& points, bool snapping) {
    // The points are worked out by the caller before this check, so a shake draws its random
    // numbers even when the transform is missing.
    if (!HasTransform(call, t)) return {};
    int n = static_cast<int>(points.size());
    return Make(call, t, duration, std::make_unique<PathBody>(t, channel, points, SegmentEnds(n), snapping));
}

Tween Punch(const char* call, Transform* t, PathBody::Channel channel, const Vec3& punch, float duration, int vibrato,
            float elasticity, bool snapping) {
    return MakePath(call, t, duration, channel, PunchPoints(punch, Segments(duration, vibrato), elasticity), snapping);
}

Tween Shake(const char* call, Transform* t, PathBody::Channel channel, float duration, const Vec3& strength,
            int vibrato, float randomness, bool snapping, bool fadeOut) {
    // The directions are drawn here, once, when the tween is made. Looping or restarting it
    // replays the same path.
    return MakePath(call, t, duration, channel, ShakePoints(strength, Segments(duration, vibrato), randomness, fadeOut),
                    snapping);
}

}  // namespace

// ---------------------------------------------------------------- bodies

Quat detail::EulerRotation(const Vec3& degrees) {
    // A quaternion holds half the angle, hence the 0.5: 90 degrees about y gives cy = sy = 0.7071,
    // so w and y are both 0.7071.
    const Vec3 h = degrees * (0.5f * Mathf::Deg2Rad);
    // Spins mostly turn about one axis: the cosine of a zero angle is exactly 1 and
    // its sine the (signed) zero itself, so those need no call.
    float cx = 1.0f, sx = h.x, cy = 1.0f, sy = h.y, cz = 1.0f, sz = h.z;
    if (h.x != 0.0f) {
        cx = std::cos(h.x);
        sx = std::sin(h.x);
    }
    if (h.y != 0.0f) {
        cy = std::cos(h.y);
        sy = std::sin(h.y);
    }
    if (h.z != 0.0f) {
        cz = std::cos(h.z);
        sz = std::sin(h.z);
    }
    // (y about up) * (x about right) * (z about forward)
    const Quat yx(cy * cx, cy * sx, sy * cx, -sy * sx);
    // The zero parts of the single-axis factors are already multiplied out in yx; Quat takes w
    // first. The order of the factors matters: swapping them gives another rotation once two
    // angles are non-zero.
    return yx * Quat(cz, 0.0f, 0.0f, sz);
}

void RotateBody::Begin(bool relative) {
    // Captures the start and works out what the mode in use needs: end_ for Fast, change_ for the
    // others. Apply relies on the same split.
    start_ = Read();
    startEuler_ = Rotations::ToEuler(start_);
    switch (mode_) {
        case RotateMode::Fast: end_ = Rotations::Euler(relative ? startEuler_ + given_ : given_); break;
        // Keeps the difference in degrees instead of an end rotation, as a quaternion cannot tell
        // 360 degrees from 0. From y = 90 to a given 360 the change is 270. The two modes below
        // add the given angles whether or not the tween is relative.
        case RotateMode::FastBeyond360: change_ = relative ? given_ : given_ - startEuler_; break;
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd: change_ = given_; break;
    }
}

void RotateBody::Apply(float f) {
    // Writes the captured rotation itself; going through Euler angles and back would return it
    // only up to rounding.
    if (f == 0.0f) {
        Write(start_);
        return;
    }
    switch (mode_) {
        // slerp takes the shorter way round, so a turn of 270 degrees in this mode runs 90 degrees
        // the other way.
        case RotateMode::Fast: Write(f == 1.0f ? end_ : glm::slerp(start_, end_, f)); break;
        // Interpolates the angles themselves: from y = 90 with a change of 270, f = 0.5 gives 225.
        case RotateMode::FastBeyond360: Write(EulerRotation(startEuler_ + change_ * f)); break;
        // The side of the product decides the axes: a turn on the right of start_ is about the
        // object's own axes, one on the left (next case) about the axes start_ is measured in.
        case RotateMode::LocalAxisAdd: Write(start_ * EulerRotation(change_ * f)); break;
        case RotateMode::WorldAxisAdd: Write(EulerRotation(change_ * f) * start_); break;
    }
}

void LookAtBody::Begin(bool) {
    start_ = t_->rotation();
    // The direction is fixed here, so a transform that moves during the tween still ends up facing
    // along the line from where it stood at the start.
    Vec3 dir = point_ - t_->position();
    // A point on top of the transform gives no direction to look in; the end is then the start and
    // the rotation holds still.
    end_ = Vectors::Magnitude(dir) > 1e-6f ? Rotations::LookRotation(dir, up_) : start_;
}

void LookAtBody::Apply(float f) {
    t_->SetRotation(f == 0.0f ? start_ : f == 1.0f ? end_ : glm::slerp(start_, end_, f));
}

void PathBody::Begin(bool) {
    // Reads just the value its channel will write. The path consists of offsets from that value,
    // so the relative flag makes no difference here.
    switch (channel_) {
        case Channel::LocalPosition: start_ = t_->localPosition(); break;
        case Channel::LocalScale: start_ = t_->localScale(); break;
        case Channel::LocalRotation: startRotation_ = t_->localRotation(); break;
    }
}

// points and ends must be equally long. Up to kInline segments sit in the body itself and longer
// paths in more_; segments_ points at whichever is used, so the body must stay where it is and
// more_ must not be resized afterwards.
PathBody::PathBody(Transform* t, Channel channel, const std::vector<Vec3>& points, const std::vector<float>& ends,
                   bool snapping)
    : t_(t), channel_(channel), snapping_(snapping), count_(static_cast<uint32_t>(points.size())) {
    hot_ = t;
    Segment* out = inline_;
    if (count_ > kInline) {
        more_.resize(count_);
        out = more_.data();
    }
    for (uint32_t i = 0; i < count_; ++i) out[i] = {points[i], ends[i]};
    segments_ = out;
}

// Finds the segment f falls in and interpolates along it. With ends 0.267, 0.6 and 1 and y offsets
// 1, -0.5 and 0, f = 0.4 lies in the second segment, 0.4 of the way through, and gives 1 - 1.5 *
// 0.4 = 0.4. There must be at least one segment.
Vec3 PathBody::OffsetAt(float f) {
    f = Mathf::Clamp01(f);
    // Time mostly moves forward a little each frame: look from the last segment on.
    uint32_t i = last_ < count_ && (last_ == 0 || segments_[last_ - 1].end < f) ? last_ : 0;
    while (i + 1 < count_ && segments_[i].end < f) ++i;
    // Remembered for the next call. When f has gone back, as on a new loop, the test above fails
    // and the search starts over from the first segment.
    last_ = i;
    // The first segment has none before it: it begins at time 0 and offset 0, the start value.
    float t0 = i == 0 ? 0.0f : segments_[i - 1].end;
    Vec3 p0 = i == 0 ? Vec3(0) : segments_[i - 1].point;
    float span = segments_[i].end - t0;
    // A segment without length counts as finished, which avoids dividing by zero.
    float u = span > 0.0f ? (f - t0) / span : 1.0f;
    return p0 + (segments_[i].point - p0) * u;
}

// Ease values outside 0 to 1 do not carry the path further; they leave the target at its start
// value.
void PathBody::Apply(float f) {
    // The path ends at offset 0: write the start itself so it comes back exactly.
    bool atRest = f >= 1.0f || f <= 0.0f;
    Vec3 offset = atRest ? Vec3(0) : OffsetAt(f);
    switch (channel_) {
        case Channel::LocalPosition: {
            Vec3 p = start_ + offset;
            // Snap works on the resulting position, not on the offset, and is skipped at rest so
            // that a fractional start comes back unrounded.
            t_->SetLocalPosition(atRest ? start_ : snapping_ ? Snap(p) : p);
            break;
        }
        case Channel::LocalScale: t_->SetLocalScale(atRest ? start_ : start_ + offset); break;
        case Channel::LocalRotation:
            // Offsets are Euler degrees here, multiplied on the right so that they turn about the
            // object's own axes. Snap works on those degrees, not on the finished rotation.
            t_->SetLocalRotation(atRest ? startRotation_
                                        : startRotation_ * EulerRotation(snapping_ ? Snap(offset) : offset));
            break;
    }
}

// ---------------------------------------------------------------- factories

Tween Tween::Move(Transform* t, const Vec3& end, float duration, bool snapping) {
    return TransformValue("Tween::Move", t, duration, PositionAccess{t, snapping}, end);
}
Tween Tween::MoveX(Transform* t, float end, float duration, bool snapping) {
    // The arguments after t are the axis, whether it is local, and snapping; the LocalMove
    // versions below differ from the world ones only in the local flag.
    return TransformValue("Tween::MoveX", t, duration, PositionAxisAccess{t, 0, false, snapping}, end);
}
Tween Tween::MoveY(Transform* t, float end, float duration, bool snapping) {
    return TransformValue("Tween::MoveY", t, duration, PositionAxisAccess{t, 1, false, snapping}, end);
}
Tween Tween::MoveZ(Transform* t, float end, float duration, bool snapping) {
    return TransformValue("Tween::MoveZ", t, duration, PositionAxisAccess{t, 2, false, snapping}, end);
}
Tween Tween::LocalMove(Transform* t, const Vec3& end, float duration, bool snapping) {
    return TransformValue("Tween::LocalMove", t, duration, LocalPositionAccess{t, snapping}, end);
}
Tween Tween::LocalMoveX(Transform* t, float end, float duration, bool snapping) {
    return TransformValue("Tween::LocalMoveX", t, duration, PositionAxisAccess{t, 0, true, snapping}, end);
}
Tween Tween::LocalMoveY(Transform* t, float end, float duration, bool snapping) {
    return TransformValue("Tween::LocalMoveY", t, duration, PositionAxisAccess{t, 1, true, snapping}, end);
}
Tween Tween::LocalMoveZ(Transform* t, float end, float duration, bool snapping) {
    return TransformValue("Tween::LocalMoveZ", t, duration, PositionAxisAccess{t, 2, true, snapping}, end);
}
Tween Tween::MoveBy(Transform* t, const Vec3& change, float duration) {
    if (!HasTransform("Tween::MoveBy", t)) return {};
    // Snapping stays off because the change arrives in small steps: a step of 0.1 from a whole
    // number would be rounded away again.
    return Make("Tween::MoveBy", t, duration,
                std::make_unique<AddBody<Vec3, PositionAccess>>(PositionAccess{t, false}, change));
}
Tween Tween::LocalMoveBy(Transform* t, const Vec3& change, float duration) {
    if (!HasTransform("Tween::LocalMoveBy", t)) return {};
    return Make("Tween::LocalMoveBy", t, duration,
                std::make_unique<AddBody<Vec3, LocalPositionAccess>>(LocalPositionAccess{t, false}, change));
}

Tween Tween::Rotate(Transform* t, const Vec3& endEuler, float duration, RotateMode mode) {
    if (!HasTransform("Tween::Rotate", t)) return {};
    // The false chooses the world rotation; LocalRotate passes true.
    return Make("Tween::Rotate", t, duration, std::make_unique<RotateBody>(t, false, endEuler, mode));
}
Tween Tween::LocalRotate(Transform* t, const Vec3& endEuler, float duration, RotateMode mode) {
    if (!HasTransform("Tween::LocalRotate", t)) return {};
    return Make("Tween::LocalRotate", t, duration, std::make_unique<RotateBody>(t, true, endEuler, mode));
}
Tween Tween::LookAt(Transform* t, const Vec3& point, float duration, const Vec3& up) {
    if (!HasTransform("Tween::LookAt", t)) return {};
    return Make("Tween::LookAt", t, duration, std::make_unique<LookAtBody>(t, point, up));
}

Tween Tween::Scale(Transform* t, const Vec3& end, float duration) {
    return TransformValue("Tween::Scale", t, duration, ScaleAccess{t}, end);
}
Tween Tween::Scale(Transform* t, float end, float duration) {
    // Widened to a Vec3 first, since the type of the end value picks the type of the tween and
    // ScaleAccess deals in whole vectors.
    return TransformValue("Tween::Scale", t, duration, ScaleAccess{t}, Vec3(end));
}
Tween Tween::ScaleX(Transform* t, float end, float duration) {
    return TransformValue("Tween::ScaleX", t, duration, ScaleAxisAccess{t, 0}, end);
}
Tween Tween::ScaleY(Transform* t, float end, float duration) {
    return TransformValue("Tween::ScaleY", t, duration, ScaleAxisAccess{t, 1}, end);
}
Tween Tween::ScaleZ(Transform* t, float end, float duration) {
    return TransformValue("Tween::ScaleZ", t, duration, ScaleAxisAccess{t, 2}, end);
}
Tween Tween::ScaleBy(Transform* t, const Vec3& change, float duration) {
    if (!HasTransform("Tween::ScaleBy", t)) return {};
    // Adds to whatever the scale is at the time instead of heading for a fixed end, which is why
    // it uses AddBody and not TransformValue.
    return Make("Tween::ScaleBy", t, duration, std::make_unique<AddBody<Vec3, ScaleAccess>>(ScaleAccess{t}, change));
}

Tween Tween::PunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato, float elasticity,
                           bool snapping) {
    // The Punch functions differ only in the channel they write; vibrato and duration together fix
    // the number of swings when the tween is made, so a later change of ease alters their timing
    // but not their count.
    return Punch("Tween::PunchPosition", t, PathBody::Channel::LocalPosition, punch, duration, vibrato, elasticity,
                 snapping);
}
Tween Tween::PunchScale(Transform* t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch("Tween::PunchScale", t, PathBody::Channel::LocalScale, punch, duration, vibrato, elasticity, false);
}
Tween Tween::PunchRotation(Transform* t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch("Tween::PunchRotation", t, PathBody::Channel::LocalRotation, punch, duration, vibrato, elasticity,
                 false);
}

Tween Tween::ShakePosition(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
    return Shake("Tween::ShakePosition", t, PathBody::Channel::LocalPosition, duration, strength, vibrato, randomness,
                 snapping, fadeOut);
}
Tween Tween::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                           bool fadeOut) {
    // The same strength on all three axes, so all of them shake; a strength of 0 switches all of
    // them off and the target stays still.
    return ShakePosition(t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}
Tween Tween::ShakeRotation(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
    // strength is in degrees here, as the offsets of this channel are read as Euler angles.
    return Shake("Tween::ShakeRotation", t, PathBody::Channel::LocalRotation, duration, strength, vibrato, randomness,
                 snapping, fadeOut);
}
Tween Tween::ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                           bool fadeOut) {
    return ShakeRotation(t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}
Tween Tween::ShakeScale(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
                        bool snapping, bool fadeOut) {
    return Shake("Tween::ShakeScale", t, PathBody::Channel::LocalScale, duration, strength, vibrato, randomness,
                 snapping, fadeOut);
}
Tween Tween::ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                        bool fadeOut) {
    return ShakeScale(t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

// T is deduced from end alone, since the function parameters are wrapped in type_identity; that
// lets callers pass plain lambdas. It also means that an end of 1 makes an int tween and 1.0f a
// float one.
template <TweenValue T>
Tween Tween::To(Object* owner, std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    if (!getter || !setter) {
        Log::Error("Tween::To: the getter or the setter is empty; nothing was tweened");
        return {};
    }
    // A null owner is allowed and makes a tween without a target; only an owner that is already
    // destroyed is refused.
    if (owner && !owner->IsAlive()) {
        Log::Error("Tween::To: the owner has been destroyed; nothing was tweened");
        return {};
    }
    return MakeValue("Tween::To", owner, duration, FunctionAccess<T>{std::move(getter), std::move(setter)}, end);
}

template <TweenValue T>
Tween Tween::To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                T end, float duration) {
    // The explicit nullptr selects the overload above, which does the checks.
    return To<T>(nullptr, std::move(getter), std::move(setter), end, duration);
}

template <TweenValue T>
Tween Tween::Value(T from, T to, float duration, std::type_identity_t<std::function<void(T)>> onUpdate) {
    if (!onUpdate) {
        Log::Error("Tween::Value: the update callback is empty; nothing was tweened");
        return {};
    }
    // There is no target, so Tween::Kill(target) finds this tween only after SetTarget has given
    // it one.
    return MakeValue("Tween::Value", nullptr, duration, FixedStartAccess<T>{from, std::move(onUpdate)}, to);
}

// The templates are defined in this file alone, so each value type has to be instantiated here for
// other files to link. A new type needs a line below as well as a place in the TweenValue concept.
#define COPTERS_TWEEN_VALUE(T)                                                                  \
    template Tween Tween::To<T>(std::function<T()>, std::function<void(T)>, T, float);          \
    template Tween Tween::To<T>(Object*, std::function<T()>, std::function<void(T)>, T, float); \
    template Tween Tween::Value<T>(T, T, float, std::function<void(T)>);
// Color is written with its namespace because the name is looked up inside Tween in these
// declarations, where Color is a function.
COPTERS_TWEEN_VALUE(float)
COPTERS_TWEEN_VALUE(int)
COPTERS_TWEEN_VALUE(Vec2)
COPTERS_TWEEN_VALUE(Vec3)
COPTERS_TWEEN_VALUE(Vec4)
COPTERS_TWEEN_VALUE(engine::Color)
#undef COPTERS_TWEEN_VALUE

Tween Tween::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    // A tween without a body writes nothing; it just runs for seconds and then completes, which
    // calls fn. If it is killed first without completing, fn does not run. On an empty handle the
    // setters do nothing, so fn is dropped.
    Tween t = Make("Tween::DelayedCall", nullptr, seconds, nullptr);
    return t.SetEase(Ease::Linear).SetUpdate(ignoreTimeScale).OnComplete(std::move(fn));
}

Tween Tween::Color(ColorTarget* target, const engine::Color& end, float duration, Object* owner) {
    // Two pointers to keep apart: o is what the tween is bound to, target is what the access reads
    // and writes. TargetObject has already logged the reason when o is null.
    Object* o = TargetObject("Tween::Color", target, owner);
    return o ? MakeValue("Tween::Color", o, duration, ColorAccess{target}, end) : Tween();
}
Tween Tween::Fade(ColorTarget* target, float endAlpha, float duration, Object* owner) {
    Object* o = TargetObject("Tween::Fade", target, owner);
    return o ? MakeValue("Tween::Fade", o, duration, AlphaAccess{target}, endAlpha) : Tween();
}
Tween Tween::Color(MaterialPropertyTarget* target, const std::string& property, const engine::Color& end,
                   float duration, Object* owner) {
    Object* o = TargetObject("Tween::Color", target, owner);
    // Both the target and the property name go into the access, so several properties of one
    // material can be tweened at the same time.
    return o ? MakeValue("Tween::Color", o, duration, MaterialColorAccess{target, property}, end) : Tween();
}
Tween Tween::Fade(MaterialPropertyTarget* target, const std::string& property, float endAlpha, float duration,
                  Object* owner) {
    Object* o = TargetObject("Tween::Fade", target, owner);
    return o ? MakeValue("Tween::Fade", o, duration, MaterialAlphaAccess{target, property}, endAlpha) : Tween();
}
Tween Tween::Float(MaterialPropertyTarget* target, const std::string& property, float end, float duration,
                   Object* owner) {
    Object* o = TargetObject("Tween::Float", target, owner);
    return o ? MakeValue("Tween::Float", o, duration, MaterialFloatAccess{target, property}, end) : Tween();
}
Tween Tween::AnchorPos(AnchoredPositionTarget* target, const Vec2& end, float duration, Object* owner) {
    Object* o = TargetObject("Tween::AnchorPos", target, owner);
    return o ? MakeValue("Tween::AnchorPos", o, duration, AnchorAccess{target}, end) : Tween();
}
Tween Tween::AnchorPosX(AnchoredPositionTarget* target, float end, float duration, Object* owner) {
    Object* o = TargetObject("Tween::AnchorPosX", target, owner);
    // Moves x and leaves y to whoever else writes it, so it can run beside AnchorPosY.
    return o ? MakeValue("Tween::AnchorPosX", o, duration, AnchorAxisAccess{target, 0}, end) : Tween();
}
Tween Tween::AnchorPosY(AnchoredPositionTarget* target, float end, float duration, Object* owner) {
    Object* o = TargetObject("Tween::AnchorPosY", target, owner);
    return o ? MakeValue("Tween::AnchorPosY", o, duration, AnchorAxisAccess{target, 1}, end) : Tween();
}
Tween Tween::Text(TextTarget* target, const std::string& endText, float duration, bool richText, ScrambleMode scramble,
                  const std::string& scrambleChars, Object* owner) {
    Object* o = TargetObject("Tween::Text", target, owner);
    if (!o) return {};
    // Text has a body of its own because its progress is counted in characters and cannot be
    // expressed as a start plus a change.
    return Make("Tween::Text", o, duration,
                std::make_unique<TextBody>(target, endText, richText, scramble, scrambleChars));
}

// ---------------------------------------------------------------- by target

int Tween::Kill(const Object* target, bool complete) {
    // Null matches nothing; it does not mean all tweens, which is what KillAll is for. The store
    // looks targets up by id, but the id is read through the pointer, so the object must still
    // exist in memory.
    if (!target) return 0;
    TweenStore* store = StoreFor("Tween::Kill");
    return store ? store->KillTarget(target->Id(), complete) : 0;
}

int Tween::Complete(const Object* target) {
    if (!target) return 0;
    TweenStore* store = StoreFor("Tween::Complete");
    return store ? store->CompleteTarget(target->Id()) : 0;
}

bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    TweenStore* store = StoreFor("Tween::IsTweening");
    // Without a store there can be no tweens, so the answer is false.
    return store && store->HasTarget(target->Id());
}

int Tween::KillAll(bool complete) {
    TweenStore* store = StoreFor("Tween::KillAll");
    return store ? store->KillAll(complete) : 0;
}

}  // namespace engine
