#pragma once
// A keyed curve: keys of time, value and tangents, evaluated as cubic Hermite
// segments and held at the end values outside the keys.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    Keyframe() = default;
    // A key from time and value alone has flat tangents.
    Keyframe(float t, float v) : time(t), value(v) {}
    Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float t0, float t1, float v);

    float Evaluate(float time) const;
    void AddKey(const Keyframe& k);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
