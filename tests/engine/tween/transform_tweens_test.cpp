/*
 * Checks what transform tweens write: position, rotation and scale, in world or local space,
 * absolute or relative. Most tests place one or more transforms, start tweens on them, step to a
 * known time and compare with a pose worked out by hand. Several run tweens side by side on one
 * transform to show that they touch just their own axis or add up. One test needs no world: it
 * compares the Euler conversion with the full formula bit by bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/tween/detail/tween_bodies.h"
#include "tests/support/vec_near.h"
#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct Transforms : TweenTest {};

// Rotations compared as rotations (q and -q are the same).
void ExpectSameRotation(const Quat& a, const Quat& b, float degrees = 0.05f) {
    // The comparison is in degrees, and a NaN angle fails as well, since no comparison with NaN is
    // true.
    EXPECT_LT(Rotations::Angle(a, b), degrees);
}

TEST_F(Transforms, MoveIsInTheWorldAndLocalMoveUnderTheParent) {
    Transform* parent = Make("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale(Vec3(2));
    Transform* a = Make("a", parent);
    Transform* b = Make("b", parent);
    Tween::Move(a, {12, 4, 0}, 1.0f);
    Tween::LocalMove(b, {1, 2, 3}, 1.0f);
    Seconds(1.0f);
    // Under a parent at x = 10 with scale 2, the world point (12, 4, 0) is local ((12 - 10) / 2, 4
    // / 2, 0) = (1, 2, 0). World results pass through the parent's transform, so they are compared
    // with a tolerance; the local move is compared exactly.
    EXPECT_TRUE(VecNear(a->position(), {12, 4, 0}));
    EXPECT_TRUE(VecNear(a->localPosition(), {1, 2, 0}));
    EXPECT_EQ(b->localPosition(), Vec3(1, 2, 3));
}

TEST_F(Transforms, AxisMovesLeaveTheOtherAxesToOtherTweens) {
    Transform* t = Make("t");
    t->SetLocalPosition({0, 0, 7});
    Tween::LocalMoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    Tween::LocalMoveY(t, 4.0f, 0.5f).SetEase(Ease::Linear);
    Seconds(0.5f);
    // After 0.5 s the X tween is half done at 1 and the Y tween has finished at 4. The 7 survives
    // because neither tween writes z; writing back a whole remembered vector would also undo the
    // other tween's axis.
    EXPECT_EQ(t->localPosition(), Vec3(1, 4, 7));
    Seconds(0.5f);
    EXPECT_EQ(t->localPosition(), Vec3(2, 4, 7));
    Transform* world = Make("world", t);
    Tween::MoveZ(world, 0.0f, 0.5f);
    Seconds(0.5f);
    // The child began at its parent's (2, 4, 7), so a move of world z alone leaves x and y as they
    // were.
    EXPECT_TRUE(VecNear(world->position(), {2, 4, 0}));
}

TEST_F(Transforms, SnappingMovesInWholeUnits) {
    Transform* t = Make("t");
    Tween::LocalMove(t, {10, 0, 0}, 1.0f, true).SetEase(Ease::Linear);
    for (int i = 0; i < 64; ++i) {
        w.Step();
        // A value equal to its own rounding is whole. This is checked on each of the 64 frames,
        // not just at the end, where the target is whole anyway.
        EXPECT_EQ(t->localPosition().x, std::round(t->localPosition().x));
    }
    EXPECT_EQ(t->localPosition().x, 10.0f);
}

TEST_F(Transforms, RotateTakesTheShortWayByDefault) {
    Transform* t = Make("t");
    Tween::LocalRotate(t, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    // From 0 to 270 the short way is -90 degrees, so halfway is -45, the same rotation as 315.
    ExpectSameRotation(t->localRotation(), Rotations::Euler(0, 315, 0));  // -45, not 135
    Seconds(0.5f);
    ExpectSameRotation(t->localRotation(), Rotations::Euler(0, 270, 0));

    Transform* parent = Make("parent");
    parent->SetLocalEulerAngles({0, 90, 0});
    Transform* child = Make("child", parent);
    Tween::Rotate(child, {30, 0, 0}, 0.25f);
    Seconds(0.25f);
    // The parent is turned by 90 degrees about y, so this holds only if the tween's angles are
    // taken in the world and not under the parent.
    ExpectSameRotation(child->rotation(), Rotations::Euler(30, 0, 0));
}

TEST_F(Transforms, BeyondThreeSixtyTurnsThroughTheAnglesAsGiven) {
    // A pickup spinning a full turn every 5 s, restarting each loop.
    Transform* t = Make("t");
    t->SetLocalEulerAngles({0, 30, 0});
    Tween::LocalRotate(t, {0, 360, 0}, 4.0f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
    Seconds(1.0f);
    // The relative end is 30 + 360 = 390 degrees, reached in 4 s, which is 90 degrees a second:
    // 120 after one second and 210 after two. At 4.5 s the second loop has restarted from 30 and
    // run for 0.5 s, giving 75.
    ExpectSameRotation(t->localRotation(), Rotations::Euler(0, 120, 0));
    Seconds(1.0f);
    ExpectSameRotation(t->localRotation(), Rotations::Euler(0, 210, 0));
    Seconds(2.5f);  // into the second turn
    ExpectSameRotation(t->localRotation(), Rotations::Euler(0, 75, 0));
}

TEST_F(Transforms, BeyondThreeSixtyPassesThroughTheInBetweenEulerAngles) {
    Transform* t = Make("t");
    Tween::LocalRotate(t, {30, 60, 45}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Seconds(0.5f);
    // Each angle is interpolated by itself, so halfway is half of each. A turn along the shortest
    // arc would pass through a different rotation, hence the tolerance tighter than the default.
    ExpectSameRotation(t->localRotation(), Rotations::Euler(15, 30, 22.5f), 0.01f);
    Seconds(0.5f);
    ExpectSameRotation(t->localRotation(), Rotations::Euler(30, 60, 45), 0.01f);
}

TEST(TweenEulerRotation, ZeroAnglesGiveTheSameBitsAsTheFullFormula) {
    // Rotation tweens skip the sine and cosine of a zero angle; the result must not
    // change in any bit, the sign of a zero included.
    auto Full = [](const Vec3& degrees) {
        const Vec3 h = degrees * (0.5f * Mathf::Deg2Rad);
        const float cx = std::cos(h.x), sx = std::sin(h.x);
        const float cy = std::cos(h.y), sy = std::sin(h.y);
        const float cz = std::cos(h.z), sz = std::sin(h.z);
        // The first factor is the y turn times the x turn, written out with w first; the second is
        // the z turn. Half angles are used because a quaternion holds the sine and cosine of half
        // the turn.
        return Quat(cy * cx, cy * sx, sy * cx, -sy * sx) * Quat(cz, 0.0f, 0.0f, sz);
    };
    // Covers zeros of both signs, alone and beside non-zero angles. 720 is two whole turns but
    // still not a zero angle, so it must go through the sine and cosine.
    const Vec3 cases[] = {
        {0, 0, 0},  {-0.0f, 0, -0.0f}, {0, 137.5f, 0}, {-0.0f, -250, 0},      {0, 0, 30},
        {45, 0, 0}, {0, 720, -0.0f},   {10, 20, 30},   {-0.0f, -0.0f, -0.0f}, {90, 0, -90},
    };
    for (const Vec3& c : cases) {
        const Quat got = detail::EulerRotation(c), want = Full(c);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
                << "angles " << c.x << ", " << c.y << ", " << c.z << " component " << i;
    }
}

TEST_F(Transforms, AxisAddModesTurnAboutTheirAxes) {
    Transform* local = Make("local");
    Transform* world = Make("world");
    local->SetLocalEulerAngles({0, 90, 0});
    world->SetLocalEulerAngles({0, 90, 0});
    Tween::LocalRotate(local, {90, 0, 0}, 0.5f, RotateMode::LocalAxisAdd);
    Tween::LocalRotate(world, {90, 0, 0}, 0.5f, RotateMode::WorldAxisAdd);
    Seconds(0.5f);
    // A local-axis turn multiplies the start on the right, a world-axis turn on the left. The last
    // check makes sure that the two orders really differ for these angles, since otherwise swapped
    // modes would pass.
    ExpectSameRotation(local->localRotation(), Rotations::Euler(0, 90, 0) * Rotations::Euler(90, 0, 0));
    ExpectSameRotation(world->localRotation(), Rotations::Euler(90, 0, 0) * Rotations::Euler(0, 90, 0));
    EXPECT_GT(Rotations::Angle(local->localRotation(), world->localRotation()), 1.0f);
}

TEST_F(Transforms, LookAtTurnsTheForwardTowardThePoint) {
    Transform* t = Make("copter");
    t->SetLocalPosition({1, 2, 3});
    Tween::LookAt(t, {6, 2, 3}, 0.1f);
    // 0.125 s is eight whole frames, enough to pass the 0.1 s duration. The point lies at (5, 0,
    // 0) from the transform, so forward becomes +x.
    Seconds(0.125f);
    EXPECT_TRUE(VecNear(t->forward(), {1, 0, 0}));
    EXPECT_TRUE(VecNear(t->up(), {0, 1, 0}));
}

TEST_F(Transforms, ScaleToAUniformValueOrAVector) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    Tween::Scale(a, 0.0f, 0.5f).SetEase(Ease::InBack);
    Tween::Scale(b, {1, 3, 1}, 0.5f);
    Seconds(0.125f);
    // A quarter of the way in, in-back gives a negative progress, which carries a scale going from
    // 1 to 0 above 1.
    EXPECT_GT(a->localScale().x, 1.0f);  // in-back first swells away from its end
    Seconds(0.375f);
    EXPECT_EQ(a->localScale(), Vec3(0));
    EXPECT_EQ(b->localScale(), Vec3(1, 3, 1));
    Tween::ScaleY(b, 1.0f, 0.5f);
    Seconds(0.5f);
    EXPECT_EQ(b->localScale(), Vec3(1));
}

TEST_F(Transforms, ScaleByChangesRunningSideBySideAddUp) {
    // Two entries grow the object by 0.15 each; two exits undo it, overlapping or not.
    Transform* t = Make("relay");
    Tween::ScaleBy(t, Vec3(0.15f), 0.5f);
    Seconds(0.25f);
    Tween::ScaleBy(t, Vec3(0.15f), 0.5f);
    Seconds(0.5f);
    // The first change ended at 0.5 s and the second, begun at 0.25 s, at 0.75 s: 1 + 0.15 + 0.15
    // = 1.3. That works only if each adds its own share to the current scale rather than writing
    // an absolute one. The many small additions round, hence the tolerance.
    EXPECT_TRUE(VecNear(t->localScale(), Vec3(1.3f), 1e-5f));
    Tween::ScaleBy(t, Vec3(-0.15f), 0.5f);
    Seconds(0.125f);
    Tween::ScaleBy(t, Vec3(-0.15f), 0.5f);
    Seconds(1.0f);
    EXPECT_TRUE(VecNear(t->localScale(), Vec3(1.0f), 1e-5f));
}

TEST_F(Transforms, ARelativeScalePopPlayedThereAndBack) {
    Transform* tile = Make("tile");
    tile->SetLocalScale({2, 1, 2});
    Tween::Scale(tile, {0, 0.3f, 0}, 0.3f).SetRelative().SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    w.StepSeconds(0.3f);
    // 0.3 s is not a whole number of 1/64 s frames, so the peak can be missed slightly. The scale
    // changes by 1 per second, about 0.016 a frame, which fits within 0.02. The two loops last 0.6
    // s, so the second step runs past the end, where the start scale must be back exactly.
    EXPECT_TRUE(VecNear(tile->localScale(), {2, 1.3f, 2}, 0.02f));
    w.StepSeconds(0.4f);
    EXPECT_EQ(tile->localScale(), Vec3(2, 1, 2));
}

}  // namespace
