#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/math/curve.h"

using namespace engine;

namespace {

// The cubic Hermite segment written out, to check the curve against.
float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    float dt = b.time - a.time;
    float t = (time - a.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * dt * a.outTangent + (-2 * t3 + 3 * t2) * b.value +
           (t3 - t2) * dt * b.inTangent;
}

TEST(Curve, EvaluatesEachSegmentAsACubicHermite) {
    Keyframe k0(0.0f, 1.0f, 0.0f, 2.0f), k1(2.0f, 3.0f, -1.0f, 4.0f), k2(3.0f, 0.0f, 0.5f, 0.0f);
    Curve c({k0, k1, k2});
    for (float t : {0.25f, 0.5f, 1.0f, 1.75f}) EXPECT_NEAR(c.Evaluate(t), Hermite(k0, k1, t), 1e-5f) << t;
    for (float t : {2.1f, 2.5f, 2.9f}) EXPECT_NEAR(c.Evaluate(t), Hermite(k1, k2, t), 1e-5f) << t;
    // It passes through every key.
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 3.0f);
    // The out-tangent of a key is the slope leaving it: uses the segment's length, not unit time.
    float h = 1e-3f;
    EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0.0f)) / h, 2.0f, 0.01f);
    EXPECT_NEAR((c.Evaluate(2.0f + h) - c.Evaluate(2.0f)) / h, 4.0f, 0.02f);
    EXPECT_NEAR((c.Evaluate(2.0f) - c.Evaluate(2.0f - h)) / h, -1.0f, 0.02f);
}

TEST(Curve, HoldsTheEndValuesOutsideItsKeys) {
    Curve c({Keyframe(1.0f, 5.0f, 3.0f, 3.0f), Keyframe(2.0f, -2.0f, 3.0f, 3.0f)});
    EXPECT_EQ(c.Evaluate(0.0f), 5.0f);
    EXPECT_EQ(c.Evaluate(-100.0f), 5.0f);
    EXPECT_EQ(c.Evaluate(2.5f), -2.0f);
    EXPECT_EQ(c.Evaluate(1e6f), -2.0f);
    EXPECT_EQ(Curve({Keyframe(0.5f, 7.0f)}).Evaluate(3.0f), 7.0f);
    EXPECT_EQ(Curve().Evaluate(1.0f), 0.0f);
    // A time that is no number (0 / 0 somewhere upstream) reads the first key, not past the last.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 5.0f);
}

TEST(Curve, KeysFromTimeAndValueHaveFlatTangents) {
    Curve c({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    // Flat at both ends: the smoothstep curve.
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.75f), 0.84375f);
    float h = 1e-3f;
    EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0.0f)) / h, 0.0f, 0.01f);
    EXPECT_NEAR((c.Evaluate(1.0f) - c.Evaluate(1.0f - h)) / h, 0.0f, 0.01f);
    // A linear curve carries its slope as tangents and so is a straight line.
    Curve line = Curve::Linear(0.0f, 2.0f, 4.0f, 10.0f);
    for (float t : {0.5f, 1.0f, 2.7f, 3.9f}) EXPECT_NEAR(line.Evaluate(t), 2.0f + 2.0f * t, 1e-5f) << t;
}

TEST(Curve, KeysAreKeptInTimeOrder) {
    Curve c({Keyframe(2.0f, 20.0f), Keyframe(0.0f, 0.0f)});
    EXPECT_EQ(c.keys().front().time, 0.0f);
    c.AddKey(Keyframe(1.0f, 100.0f));
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].value, 100.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 100.0f);
    EXPECT_EQ(c.Evaluate(5.0f), 20.0f);
}

}  // namespace
