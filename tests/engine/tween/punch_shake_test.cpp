/*
 * Checks punches, which swing out and settle back, and shakes, which jitter around a start. Exact
 * wave shapes are not compared; the tests assert bounds, direction, symmetry and the return to the
 * starting value. Record steps the world until a tween is over and hands back the path for these
 * checks. Shakes draw on the random generator, so one test seeds it and compares whole runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct PunchShake : TweenTest {
    // Local positions (or scales), frame by frame, until the tween is over.
    std::vector<Vec3> Record(Transform* t, Tween tw, bool scale = false) {
        std::vector<Vec3> out;
        while (tw.IsActive()) {
            w.Step();
            out.push_back(scale ? t->localScale() : t->localPosition());
        }
        return out;
    }
};

TEST_F(PunchShake, PunchesComeBackExactlyToTheStart) {
    Transform* pos = Make("pos");
    Transform* scale = Make("scale");
    Transform* rot = Make("rot");
    pos->SetLocalPosition({0.3f, -1.7f, 2.1f});
    scale->SetLocalScale({1.1f, 0.9f, 1.3f});
    rot->SetLocalEulerAngles({10, 20, 30});
    Quat startRotation = rot->localRotation();
    Tween::PunchPosition(pos, {0, 1, 0}, 0.5f);
    Tween::PunchScale(scale, Vec3(0.1f), 0.3f, 10, 1.0f);
    Tween::PunchRotation(rot, {0, 0, 25}, 0.7f, 6, 0.5f);
    // Eight frames are 0.125 s, inside the shortest punch of 0.3 s; the 50 that follow pass the
    // end of the longest at 0.7 s.
    w.Step(8);
    EXPECT_NE(pos->localPosition(), Vec3(0.3f, -1.7f, 2.1f));
    EXPECT_NE(scale->localScale(), Vec3(1.1f, 0.9f, 1.3f));
    w.Step(50);
    // Compared exactly, so the final frame must restore the start rather than leave a rounding
    // remainder. The rotation below is allowed a small angle.
    EXPECT_EQ(pos->localPosition(), Vec3(0.3f, -1.7f, 2.1f));
    EXPECT_EQ(scale->localScale(), Vec3(1.1f, 0.9f, 1.3f));
    EXPECT_LT(Rotations::Angle(rot->localRotation(), startRotation), 1e-3f);
}

TEST_F(PunchShake, APunchSwingsOutThenBackAcrossAndShrinks) {
    Transform* t = Make("t");
    std::vector<Vec3> path = Record(t, Tween::PunchPosition(t, {2, 0, 0}, 1.0f, 6, 1.0f).SetEase(Ease::Linear));
    float firstMax = 0, laterMax = 0, minimum = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        float x = path[i].x;
        EXPECT_EQ(path[i].y, 0.0f);
        EXPECT_LE(std::fabs(x), 2.0f + 1e-5f);
        minimum = std::min(minimum, x);
        // The first quarter holds the opening swing and the second half the late ones; comparing
        // their peaks shows the decay.
        if (i < path.size() / 4) firstMax = std::max(firstMax, x);
        if (i > path.size() / 2) laterMax = std::max(laterMax, std::fabs(x));
    }
    EXPECT_GT(firstMax, 1.8f);  // the first swing reaches (nearly, between frames) the punch
    EXPECT_LT(minimum, -1.0f);  // elasticity 1 swings well past the start to the other side
    EXPECT_LT(laterMax, 1.2f);  // and the swings shrink
    EXPECT_EQ(path.back(), Vec3(0));
}

TEST_F(PunchShake, WithoutElasticityAPunchNeverCrossesItsStart) {
    Transform* t = Make("t");
    std::vector<Vec3> path = Record(t, Tween::PunchScale(t, Vec3(0.5f), 0.6f, 10, 0.0f), true);
    int outward = 0;
    for (const Vec3& s : path) {
        // The scale starts at 1 and the punch adds to it, so falling below 1 would mean crossing
        // the start. The margin is for rounding.
        EXPECT_GE(s.x, 1.0f - 1e-6f);
        if (s.x > 1.05f) ++outward;
    }
    // A tween that never moved would pass the loop above, so some frames must be clearly outward.
    EXPECT_GT(outward, 0);
}

TEST_F(PunchShake, AFadingShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
    Transform* t = Make("barrel");
    t->SetLocalPosition({4, 0.5f, -3});
    bool done = false;
    Tween tw = Tween::ShakePosition(t, 0.3f, 0.15f, 10, 90, false, true).SetEase(Ease::OutSine).OnComplete([&] {
        done = true;
    });
    std::vector<Vec3> path = Record(t, tw);
    float moved = 0;
    for (const Vec3& p : path) {
        float d = Vectors::Distance(p, {4, 0.5f, -3});
        // The strength limits each axis separately, so the furthest point is a corner of a cube:
        // 0.15 times the root of 3, about 0.26.
        EXPECT_LE(d, 0.15f * std::sqrt(3.0f) + 1e-5f);
        moved = std::max(moved, d);
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_EQ(path.back(), Vec3(4, 0.5f, -3));
    EXPECT_TRUE(done);
    EXPECT_EQ(static_cast<int>(path.size()), 20);  // 0.3 s at 64 frames a second, rounded up
}

TEST_F(PunchShake, AShakeKeepsStillOnAxesWithoutStrength) {
    Transform* t = Make("camera");
    std::vector<Vec3> path = Record(t, Tween::ShakePosition(t, 1.0f, Vec3(1, 0, 1), 20, 90, false, false));
    bool movedX = false, movedZ = false;
    for (const Vec3& p : path) {
        EXPECT_EQ(p.y, 0.0f);
        movedX = movedX || std::fabs(p.x) > 0.1f;
        movedZ = movedZ || std::fabs(p.z) > 0.1f;
    }
    EXPECT_TRUE(movedX);
    EXPECT_TRUE(movedZ);
    // The last flag is false here, where the fading shake above passes true, yet the path still
    // has to end exactly at the start.
    EXPECT_EQ(path.back(), Vec3(0));
}

TEST_F(PunchShake, WithoutRandomnessEachDirectionIsTheOppositeOfTheLast) {
    Transform* t = Make("t");
    std::vector<Vec3> path = Record(t, Tween::ShakePosition(t, 1.0f, 1.0f, 10, 0.0f).SetEase(Ease::Linear));
    // Back and forth along one line through the start.
    Vec3 line(0);
    // The first sample clearly away from the start gives the direction of the line; nearer ones
    // would be too short to give it reliably.
    for (const Vec3& p : path)
        if (Vectors::Magnitude(p) > 0.1f) {
            line = Vectors::Normalized(p);
            break;
        }
    // With no such sample the line would stay zero, and the cross products below would be zero for
    // any path.
    ASSERT_GT(Vectors::Magnitude(line), 0.5f);
    int sides[2] = {0, 0};
    for (const Vec3& p : path) {
        // As the line has unit length, this is the distance of the point from it.
        EXPECT_LT(Vectors::Magnitude(glm::cross(p, line)), 1e-4f);
        // Samples within 0.05 of the start count for neither side.
        if (glm::dot(p, line) > 0.05f) ++sides[0];
        if (glm::dot(p, line) < -0.05f) ++sides[1];
    }
    EXPECT_GT(sides[0], 0);
    EXPECT_GT(sides[1], 0);
}

TEST_F(PunchShake, ShakesAreTheSameForTheSameSeed) {
    auto run = [this](uint64_t seed) {
        // Seeded before the shake is made, so that its random numbers start from the same state in
        // runs with equal seeds.
        Random::InitState(seed);
        Transform* t = Make("t");
        Tween::ShakeRotation(t, 0.5f, 30.0f);
        std::vector<Quat> out;
        // Records half of the 32 frames, so a run's shake is still playing while the next one is
        // recorded. The equality below therefore also needs the older shake not to disturb the
        // newer one's numbers.
        for (int i = 0; i < 16; ++i) {
            w.Step();
            out.push_back(t->localRotation());
        }
        return out;
    };
    std::vector<Quat> a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(PunchShake, ScaleAndRotationShakesReturnToTheirStart) {
    Transform* s = Make("s");
    Transform* r = Make("r");
    s->SetLocalScale(Vec3(2));
    r->SetLocalEulerAngles({0, 45, 0});
    Quat start = r->localRotation();
    Tween::ShakeScale(s, 0.4f, 0.5f);
    Tween::ShakeRotation(r, 0.3f, Vec3(0.3f), 10, 90, false, true);
    w.Step(8);
    EXPECT_NE(s->localScale(), Vec3(2));
    // Makes 38 frames in total, about 0.59 s, past the end of both shakes.
    w.Step(30);
    EXPECT_EQ(s->localScale(), Vec3(2));
    EXPECT_EQ(r->localRotation(), start);
}

}  // namespace
