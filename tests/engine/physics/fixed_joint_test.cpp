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

TEST(PhysicsJointTest, AJointedBodysCollidersMeetThingsWhereTheJointHoldsThem) {
    // Each step the body first falls a whole unit, then its joint brings it
    // back beside the anchor: only that final placement may touch anything.
    struct Case {
        const char* name;
        bool sphere;  // a small trigger sphere on a body is swept along its step; a box is not
        Lines expected;
    };
    const std::vector<Case> cases = {
        // The box (half 0.2) meets Ahead (half 0.25 at z = 5) only at z = 5.
        {"box", false, {"step 10: Lamp enter Ahead", "step 11: Lamp exit Ahead"}},
        // The sphere (radius 0.2) is swept from z = 4.5 to 5 and on to 5.5.
        {"sphere", true, {"step 10: Lamp enter Ahead", "step 11: Lamp stay Ahead", "step 12: Lamp exit Ahead"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject* anchor = s.Obj("Anchor", {0, 0, 0});
        s.Kinematic(anchor);
        GameObject* lamp = s.Obj("Lamp", {2, 0, 0});
        if (c.sphere) {
            s.Sphere(lamp, 0.2f, true);
        } else {
            s.Box(lamp, {0.4f, 0.4f, 0.4f}, true);
        }
        Rigidbody* lampBody = s.Dynamic(lamp);
        lamp->AddComponent<FixedJoint>()->connectedBody = anchor->GetComponent<Rigidbody>();
        s.Listen(lamp);
        s.Box(s.Obj("Ahead", {2, 0, 5}), {0.5f, 0.5f, 0.5f}, false);
        s.Box(s.Obj("Below", {2, -1, 2}), {0.5f, 0.5f, 4.0f}, false);
        s.Step();  // takes the relative placement

        Lines heard;
        for (int k = 1; k <= 14; ++k) {
            anchor->transform()->SetPosition({0, 0, 0.5f * static_cast<float>(k)});
            lampBody->velocity = {0, -1.0f / kStep, 0};
            for (const std::string& line : s.Step()) heard.push_back("step " + std::to_string(k) + ": " + line);
        }
        EXPECT_EQ(heard, c.expected);
    }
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
