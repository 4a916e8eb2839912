/*
 * Interpolates between time-sorted keys with cubic Hermite segments and holds the end values
 * outside them. The constructor and AddKey both keep the order that Evaluate's binary search
 * depends on.
 */
#include "engine/math/curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)});
}

Curve Curve::Constant(float t0, float t1, float v) { return Curve({Keyframe(t0, v), Keyframe(t1, v)}); }

void Curve::AddKey(const Keyframe& k) {
    // Lands after keys of equal time, as the stable sort does for keys given together.
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), k.time, [](float t, const Keyframe& key) { return t < key.time; });
    keys_.insert(it, k);
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Written so that NaN lands here too: no segment search can hold it.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The checks above leave time strictly between the first and last key, so the result is
    // neither begin nor end.
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Tangents are per unit of time, hence the dt factors below. Linear(0, 0, 2, 10) has slope 5;
    // at time 1, t is 0.5, the tangent terms cancel and the result is 5.
    float t = (time - a.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
