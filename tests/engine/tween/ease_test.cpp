/*
 * Checks the easing curves as plain functions of time, with no world or tween involved. A table
 * pins single values, and broader tests then check what whole groups of curves share: exact ends,
 * in and out being mirror images, and how far a curve may leave the range from 0 to 1. Min and Max
 * sample a curve densely for the range tests. Flash gets a test of its own, because its end value
 * depends on the overshoot passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/ease.h"

using namespace engine;

namespace {

// A float, so that std::cos and std::sin pick their float overloads; a double result would be a
// narrowing conversion inside the braced table rows.
constexpr float kPi = 3.14159265358979f;

struct Point {
    Ease ease;
    float t;
    float expected;
};

TEST(Eases, KnownPoints) {
    const float s = Eases::kDefaultOvershoot;
    // Expected values are written out from the formulas, not taken from Evaluate. In-quad at 0.5
    // is 0.5 * 0.5 = 0.25, out-quad is 1 - 0.25 = 0.75, and in-out-quad at 0.25 is half of in-quad
    // at 0.5, so 0.125. The second bounce row works out to 0.015625 + 0.75 = 0.765625.
    const std::vector<Point> table = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4.0f)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(kPi / 4.0f))},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 0.25f * ((s + 1.0f) * 0.5f - s)},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first landing
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Ease::OutBounce, 1.0f, 1.0f},
    };
    for (const Point& p : table) {
        // The name is looked up by the enum's numeric value, so a failure tells which row of the
        // table broke.
        SCOPED_TRACE(std::string(EnumNames<Ease>::Names()[static_cast<size_t>(p.ease)]) + " at " + std::to_string(p.t));
        EXPECT_NEAR(Eases::Evaluate(p.ease, p.t), p.expected, 1e-5f);
    }
}

TEST(Eases, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // Stops before Flash, which may end at 0. The bound relies on the enum order: a curve placed
    // after Flash would not be checked here.
    for (int e = 0; e < static_cast<int>(Ease::Flash); ++e) {
        Ease ease = static_cast<Ease>(e);
        SCOPED_TRACE(std::string(EnumNames<Ease>::Names()[static_cast<size_t>(e)]));
        // Exact comparison on purpose: a tolerance would let a curve stop just short of its end
        // value, and a tween using it would miss its target by that much.
        EXPECT_EQ(Eases::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Eases::Evaluate(ease, 1.0f), 1.0f);
        // Time outside [0, 1] is clamped.
        EXPECT_EQ(Eases::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Eases::Evaluate(ease, 1.5f), 1.0f);
    }
}

TEST(Eases, OutIsInMirroredAndInOutJoinsThemAtTheMiddle) {
    struct Family {
        Ease in, out, inOut;
    };
    const std::vector<Family> families = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},       {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}, {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(std::string(EnumNames<Ease>::Names()[static_cast<size_t>(f.in)]));
        // Ten samples, 0.05 to 0.95, which keep clear of the two ends and the middle.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // Out is in with both time and value flipped. For quad at 0.25 that gives 1 - 0.75 *
            // 0.75 = 0.4375.
            EXPECT_NEAR(Eases::Evaluate(f.out, t), 1.0f - Eases::Evaluate(f.in, 1.0f - t), 2e-5f) << "t " << t;
            // In-out runs the in curve over the first half and mirrors it over the second.
            EXPECT_NEAR(Eases::Evaluate(f.inOut, t), 1.0f - Eases::Evaluate(f.inOut, 1.0f - t), 2e-5f) << "t " << t;
        }
        // Follows from the mirroring: at 0.5 the value must equal one minus itself.
        EXPECT_NEAR(Eases::Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
    }
    // Except for back and elastic, whose in-out swings further, the in-out's first half is the in curve.
    EXPECT_NEAR(Eases::Evaluate(Ease::InOutCubic, 0.2f), 0.5f * Eases::Evaluate(Ease::InCubic, 0.4f), 1e-6f);
    // Time runs twice as fast and the value is halved, so 0.2 on the in-out curve matches 0.4 on
    // the in curve. For the cubic above that is 0.5 * 0.064 = 0.032.
    EXPECT_NEAR(Eases::Evaluate(Ease::InOutBounce, 0.2f), 0.5f * Eases::Evaluate(Ease::InBounce, 0.4f), 1e-6f);
}

// Lowest of 1001 evenly spaced samples, both ends included. Starting from 1 loses nothing, as the
// curves tested here begin at 0.
float Min(Ease e, float overshoot = Eases::kDefaultOvershoot) {
    float m = 1.0f;
    for (int i = 0; i <= 1000; ++i) m = std::min(m, Eases::Evaluate(e, static_cast<float>(i) / 1000.0f, overshoot));
    return m;
}
// Counterpart of Min for the highest sample, with the default overshoot. It starts from 0, so it
// cannot report a value below that.
float Max(Ease e) {
    float m = 0.0f;
    for (int i = 0; i <= 1000; ++i) m = std::max(m, Eases::Evaluate(e, static_cast<float>(i) / 1000.0f));
    return m;
}

TEST(Eases, BackAndElasticSwingPastTheEndsAndTheOthersStayInside) {
    // Back with the usual overshoot swings about 10% past its start or end.
    EXPECT_NEAR(Min(Ease::InBack), -0.1f, 0.005f);
    // The mirror image of in-back: a dip to -0.1 becomes a peak at 1.1.
    EXPECT_NEAR(Max(Ease::OutBack), 1.1f, 0.005f);
    // No overshoot, no swing: in-back is then a plain cubic.
    EXPECT_GE(Min(Ease::InBack, 0.0f), 0.0f);
    // With the overshoot at 0 the formula t * t * ((s + 1) * t - s) shrinks to t cubed, here
    // 0.125.
    EXPECT_NEAR(Eases::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    EXPECT_GT(Max(Ease::OutElastic), 1.05f);
    EXPECT_LT(Min(Ease::InElastic), -0.05f);
    for (Ease e : {Ease::OutBounce, Ease::InBounce, Ease::InOutSine, Ease::OutExpo, Ease::InOutCirc}) {
        EXPECT_GE(Min(e), 0.0f);
        EXPECT_LE(Max(e), 1.0f);
    }
}

TEST(Eases, FlashGoesBackAndForthAsManyTimesAsTheOvershootSays) {
    // Three flashes: up, down, up.
    EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 1.0f / 3.0f, 3.0f), 1.0f, 1e-5f);
    // Time times the flash count gives the place in the zigzag: 0.5 * 3 = 1.5, halfway down the
    // second flash.
    EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.5f, 3.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 2.0f / 3.0f, 3.0f), 0.0f, 1e-5f);
    EXPECT_EQ(Eases::Evaluate(Ease::Flash, 1.0f, 3.0f), 1.0f);
    // An even count ends back at the start.
    EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.5f, 2.0f), 1.0f, 1e-5f);
    // 1 * 2 = 2 is the bottom of the second flash, so a tween with an even count finishes where it
    // began.
    EXPECT_EQ(Eases::Evaluate(Ease::Flash, 1.0f, 2.0f), 0.0f);
    // The default overshoot is one flash: straight to the end, so a flash-eased move arrives.
    EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(Eases::Evaluate(Ease::Flash, 1.0f), 1.0f);
    // The period bends each flash: positive eases in (slow start), negative eases out.
    EXPECT_LT(Eases::Evaluate(Ease::Flash, 0.25f, 1.0f, 1.0f), 0.25f);
    // With a single flash and no period the value at 0.25 would be 0.25, so the comparison shows
    // to which side the curve bends.
    EXPECT_GT(Eases::Evaluate(Ease::Flash, 0.25f, 1.0f, -1.0f), 0.25f);
    // Bending must not move the end point, hence the exact comparison.
    EXPECT_EQ(Eases::Evaluate(Ease::Flash, 1.0f, 1.0f, 1.0f), 1.0f);
}

}  // namespace
