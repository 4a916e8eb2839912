// Fixed joints: a body follows its connected body, a heavy body drags a light
// one, and a joint brings its own body.
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, AJointedBodyFollowsAKinematicBodyDespiteGravity) {
    GameObject* anchor = Obj("Anchor", {0, 0, 0});
    Rigidbody* anchorBody = Kinematic(anchor);
    GameObject* lamp = Obj("Lamp", {2, 0, 0});
    Dynamic(lamp);  // gravity on
    auto* joint = lamp->AddComponent<FixedJoint>();
    joint->connectedBody = anchorBody;
    w.Step();  // takes the relative placement

    const std::vector<std::pair<Vec3, float>> path = {
        {{0, 1, 0}, 0.0f}, {{1, 1, 0}, 0.0f}, {{1, 1, 3}, 90.0f}, {{-4, 2, 3}, 180.0f}, {{-4, 2, 3}, 180.0f}};
    for (const auto& [pos, yaw] : path) {
        anchor->transform()->SetPositionAndRotation(pos, Rotations::Euler(0, yaw, 0));
        w.Step();
        Vec3 expected = pos + Rotations::Euler(0, yaw, 0) * Vec3(2, 0, 0);
        SCOPED_TRACE("anchor at yaw " + std::to_string(yaw));
        EXPECT_NEAR(glm::length(lamp->transform()->position() - expected), 0.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(glm::dot(lamp->transform()->rotation(), Rotations::Euler(0, yaw, 0))), 1.0f, 1e-4f);
    }
}

TEST_F(PhysicsTest, AHeavyJointBodyDragsALightOneAlong) {
    // As a knocked-down figure is thrown: a heavy helper body with frozen
    // rotation, jointed to the head, is given an acceleration.
    GameObject* head = Obj("Head", {0, 1, 0});
    Sphere(head, 0.2f, false);
    Rigidbody* headBody = Dynamic(head, false);
    GameObject* helper = Obj("joint", head->transform()->position());
    auto* joint = helper->AddComponent<FixedJoint>();
    Rigidbody* helperBody = helper->GetComponent<Rigidbody>();
    ASSERT_NE(helperBody, nullptr) << "a joint brings its own body";
    joint->connectedBody = headBody;
    helper->AddComponent<SphereCollider>();
    helperBody->constraints = RigidbodyConstraints::FreezeRotation;
    helperBody->mass = 10000.0f;
    helperBody->useGravity = false;
    w.Step();

    const Vec3 accel(0, 10, 5);
    for (int i = 0; i < 10; ++i) {
        helperBody->AddForce(accel, ForceMode::Acceleration);
        w.Step();
    }
    // 10 steps of semi-implicit Euler: x = a dt^2 * 55, barely slowed by the light head.
    Vec3 expected = Vec3(0, 1, 0) + accel * (kStep * kStep * 55.0f);
    EXPECT_NEAR(glm::length(helper->transform()->position() - expected), 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(head->transform()->position() - helper->transform()->position()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(headBody->velocity - helperBody->velocity), 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, AJointWithNoConnectedBodyHoldsItsBodyInTheWorld) {
    GameObject* sign = Obj("Sign", {0, 5, 0});
    Dynamic(sign);
    sign->AddComponent<FixedJoint>();
    w.Step(30);
    EXPECT_NEAR(sign->transform()->position().y, 5.0f, 0.01f);
}

}  // namespace
}  // namespace physics_test
