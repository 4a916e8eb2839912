/*
 * Checks rotation, movement, transform and random helpers against values worked out by hand.
 * Rotations are compared by what they do to a vector, within a tolerance, not by their components.
 * The transform test carries one parent and child through reparenting, so its later expectations
 * depend on the earlier steps.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/testing/test_world.h"
#include "tests/support/vec_near.h"

using namespace engine;

namespace {

TEST(Math, EulerAppliesZThenXThenYInALeftHandedWorld) {
    // Turning 90 about y takes forward to right.
    EXPECT_TRUE(VecNear(Rotations::Euler(0, 90, 0) * Vectors::Forward, Vectors::Right));
    // 90 about x takes forward down.
    EXPECT_TRUE(VecNear(Rotations::Euler(90, 0, 0) * Vectors::Forward, Vectors::Down));
    // Order: z first, then x, then y.
    Quat q = Rotations::Euler(30, 40, 50);
    // A quaternion product acts from right to left, so the rightmost factor, the turn about z,
    // comes first.
    Quat manual = Rotations::AngleAxis(40, Vectors::Up) * Rotations::AngleAxis(30, Vectors::Right) *
                  Rotations::AngleAxis(50, Vectors::Forward);
    EXPECT_TRUE(VecNear(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3)));
}

TEST(Math, EulerRoundTrips) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 100}, {45, 180, 0}};
    for (const Vec3& e : cases) {
        Quat q = Rotations::Euler(e);
        // Different angle triples can describe the same turn, so the round trip compares rotated
        // vectors instead of angles.
        Quat back = Rotations::Euler(Rotations::ToEuler(q));
        EXPECT_TRUE(VecNear(q * Vec3(1, 2, 3), back * Vec3(1, 2, 3), 1e-3f));
    }
}

TEST(Math, LookRotationAndMoveTowards) {
    Quat q = Rotations::LookRotation({1, 0, 0}, Vectors::Up);
    EXPECT_TRUE(VecNear(q * Vectors::Forward, {1, 0, 0}));
    EXPECT_TRUE(VecNear(q * Vectors::Up, {0, 1, 0}));
    EXPECT_TRUE(VecNear(Vectors::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    // The goal is 1 away and the step is 3: the move stops at the goal instead of overshooting.
    EXPECT_TRUE(VecNear(Vectors::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0}));
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 0, 2), 3);
}

TEST(TransformTest, WorldAndLocalAndReparenting) {
    TestWorld w;
    GameObject* p = w.Create("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = w.Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10, giving 12.
    EXPECT_TRUE(VecNear(c->transform()->position(), {12, 0, 0}));
    EXPECT_TRUE(VecNear(c->transform()->forward(), {1, 0, 0}));

    // Keeping the world placement.
    c->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(VecNear(c->transform()->position(), {12, 0, 0}));
    // With no parent left to supply the scale of 2, the child's own local scale has to take it
    // over.
    EXPECT_TRUE(VecNear(c->transform()->localScale(), {2, 2, 2}));
    // Keeping the local placement.
    c->transform()->SetParent(p->transform(), false);
    // The same local numbers now sit under the parent again, so the world position is no longer 12
    // along x.
    EXPECT_TRUE(VecNear(c->transform()->localPosition(), {12, 0, 0}));
    EXPECT_TRUE(VecNear(c->transform()->localScale(), {2, 2, 2}));

    GameObject* d = w.Create("d", p->transform());
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    d->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), d->transform());
    EXPECT_EQ(p->transform()->Find("c"), c->transform());
    EXPECT_TRUE(VecNear(p->transform()->InverseTransformPoint(p->transform()->TransformPoint({1, 2, 3})), {1, 2, 3}));
}

TEST(RandomTest, RangesAndDeterminism) {
    Random::InitState(42);
    std::vector<int> first;
    bool sawLow = false, sawHighMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        // The whole-number range leaves out its upper bound, so 5 is the largest value; 2000 draws
        // make both ends all but certain to appear.
        int v = Random::Range(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 6);
        sawLow |= v == 1;
        sawHighMinusOne |= v == 5;
        if (i < 10) first.push_back(v);
    }
    EXPECT_TRUE(sawLow && sawHighMinusOne);
    // An empty range gives back its bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    Random::InitState(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(1, 6), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-2.0f, 2.0f);
        // Unlike the whole-number form, the float range is allowed to return its upper bound.
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        Vec2 p = Random::insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
}

}  // namespace
