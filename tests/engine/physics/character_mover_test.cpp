// The character mover: walls stop it and it slides along them, the ground
// makes it grounded, and it walks into trigger volumes without being stopped.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class MoverTest : public PhysicsTest {
protected:
    CharacterMover* mover = nullptr;
    GameObject* carrier = nullptr;
    MoverTest() {
        carrier = Obj("Carrier", {0, 1, 0});
        mover = carrier->AddComponent<CharacterMover>();  // radius 0.5, height 2
        Listen(carrier);
        GameObject* ground = Obj("Ground", {0, -0.5f, 0});
        Box(ground, {100, 1, 100}, false);  // top at y = 0, where the capsule's bottom rests
    }
    Vec3 at() const { return carrier->transform()->position(); }
};

TEST_F(MoverTest, AWallStopsItAtItsRadius) {
    GameObject* wall = Obj("Wall", {5, 1, 0});
    Box(wall, {1, 4, 4}, false);  // near face at x = 4.5
    Step();
    for (int i = 0; i < 10; ++i) mover->Move({1, 0, 0});
    EXPECT_NEAR(at().x, 4.0f, 0.01f);
    EXPECT_LE(at().x, 4.0f);
    EXPECT_TRUE(mover->collisionFlags() & CollisionFlags::Sides);
    EXPECT_NEAR(at().y, 1.0f, 1e-4f);
    mover->Move({-1, 0, 0});  // not stuck
    EXPECT_NEAR(at().x, 3.0f, 0.01f);
    EXPECT_FALSE(mover->collisionFlags() & CollisionFlags::Sides);
}

TEST_F(MoverTest, ItSlidesAlongAWallItMeetsAtAnAngle) {
    GameObject* wall = Obj("Wall", {5, 1, 0});
    Box(wall, {1, 4, 100}, false);
    Step();
    for (int i = 0; i < 10; ++i) mover->Move({1, 0, 1});
    EXPECT_NEAR(at().x, 4.0f, 0.01f);
    EXPECT_GT(at().z, 9.0f);  // it kept going along the wall
}

TEST_F(MoverTest, LandingOnTheGroundMakesItGrounded) {
    carrier->transform()->SetPosition({0, 3, 0});
    Step();
    mover->Move({0, -1, 0});
    EXPECT_FALSE(mover->IsGrounded());
    mover->Move({0, -5, 0});
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(at().y, 1.0f, 0.01f);
    mover->Move({1, 0, 0});  // no downward part: nothing below was touched
    EXPECT_FALSE(mover->IsGrounded());
    EXPECT_NEAR(at().x, 1.0f, 1e-3f);
}

TEST_F(MoverTest, ItWalksIntoATriggerVolumeWhichReportsIt) {
    GameObject* zone = Obj("Zone", {3, 1, 0});
    Box(zone, {1, 2, 2}, true);
    Listen(zone);
    EXPECT_EQ(Step(), Lines{});
    Lines seen;
    for (int i = 0; i < 10; ++i) {
        mover->Move({0.5f, 0, 0});
        Lines step = Step();
        seen.insert(seen.end(), step.begin(), step.end());
    }
    EXPECT_NEAR(at().x, 5.0f, 1e-3f);  // the trigger did not stop it
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], "Carrier enter Zone");  // the mover was created first
    EXPECT_EQ(seen[1], "Zone enter Carrier");
    EXPECT_EQ(seen[seen.size() - 2], "Carrier exit Zone");
    EXPECT_EQ(seen.back(), "Zone exit Carrier");
}

TEST_F(MoverTest, OnlySolidsOnMeetingLayersAndOutsideItsOwnHierarchyBlock) {
    PhysicsLayers::SetCollision(0, 12, false);
    GameObject* ghostWall = Obj("GhostWall", {2, 1, 0});
    ghostWall->SetLayer(12);
    Box(ghostWall, {1, 4, 4}, false);
    GameObject* shield = Obj("Shield", {0.6f, 1, 0}, carrier->transform());
    Box(shield, {0.5f, 2, 2}, false);  // the mover's own child
    Step();
    mover->Move({4, 0, 0});
    EXPECT_NEAR(at().x, 4.0f, 1e-3f);
    GameObject* wall = Obj("Wall", {7, 1, 0});
    Box(wall, {1, 4, 4}, false);
    Step();
    mover->Move({4, 0, 0});
    EXPECT_NEAR(at().x, 6.0f, 0.01f);
}

}  // namespace
}  // namespace physics_test
