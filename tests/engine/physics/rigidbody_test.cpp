// Rigid bodies: gravity, forces in each mode, drag, frozen axes, kinematic
// bodies, resting on the ground and carrying child colliders.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Checks each of the 50 steps, so the integration order itself is pinned down. With the 0.02 s
// step, the first step must drop the ball by 9.81 * 0.0004 = 0.0039. Moving by the old velocity
// first would give no drop at all there, which is outside the 0.001 tolerance.
TEST_F(PhysicsTest, ABodyFallsUnderGravityStepByStep) {
    GameObject* ball = Obj("Ball", {0, 10, 0});
    Sphere(ball, 0.5f, false);
    Rigidbody* rb = Dynamic(ball);
    const float g = 9.81f;
    for (int n = 1; n <= 50; ++n) {
        w.Step();
        // Velocity first, then position: y_n = y_0 - g dt^2 n (n + 1) / 2.
        float expectedY = 10.0f - g * kStep * kStep * static_cast<float>(n * (n + 1)) * 0.5f;
        // ASSERT rather than EXPECT: a wrong step carries its error into the ones after it, so the
        // test stops at the first and names it.
        ASSERT_NEAR(ball->transform()->position().y, expectedY, 1e-3f) << "after step " << n;
        ASSERT_NEAR(rb->velocity.y, -g * kStep * static_cast<float>(n), 1e-3f);
    }
    EXPECT_FLOAT_EQ(ball->transform()->position().x, 0.0f);
}

TEST_F(PhysicsTest, WithoutGravityABodyKeepsItsVelocityAndDragSlowsIt) {
    GameObject* a = Obj("Coasting", {0, 0, 0});
    Rigidbody* coasting = Dynamic(a, false);
    coasting->velocity = {3, 0, 0};
    GameObject* b = Obj("Dragged", {0, 5, 0});
    Rigidbody* dragged = Dynamic(b, false);
    dragged->velocity = {3, 0, 0};
    dragged->drag = 2.0f;
    // 25 steps make half a second, so the coasting body must have gone 3 * 0.5 = 1.5.
    w.Step(25);
    EXPECT_NEAR(a->transform()->position().x, 3.0f * 0.5f, 1e-4f);
    EXPECT_NEAR(coasting->velocity.x, 3.0f, 1e-6f);
    // Drag divides the velocity by 1 + drag * dt in each step, here 1.04. After 25 steps 3 has
    // shrunk to about 1.13. A continuous exponential decay would give about 1.10 and fail the
    // tolerance.
    EXPECT_NEAR(dragged->velocity.x, 3.0f * std::pow(1.0f / (1.0f + 2.0f * kStep), 25.0f), 1e-4f);
    // A loose bound: it only has to show that the dragged body fell behind the 1.5 of the coasting
    // one.
    EXPECT_LT(b->transform()->position().x, 1.4f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStepAsNamed) {
    struct Case {
        ForceMode mode;
        float expectedVelocity;  // after one step, for 4 units on a body of mass 2
    };
    // Force and Impulse divide by the mass, Force and Acceleration multiply by the step. For 4
    // units on mass 2 that gives 0.04, 0.08, 2 and 4, all different, so a mode mistaken for
    // another cannot pass.
    const std::vector<Case> cases = {
        {ForceMode::Force, 4.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 4.0f * kStep},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("mode " + std::to_string(i));
        // Bodies of earlier cases stay in the world and go on moving, so each case gets a height
        // of its own.
        GameObject* go = Obj("Body", {0, 100.0f * static_cast<float>(i), 0});
        Rigidbody* rb = Dynamic(go, false);
        rb->mass = 2.0f;
        rb->AddForce({4, 0, 0}, cases[i].mode);
        w.Step();
        EXPECT_NEAR(rb->velocity.x, cases[i].expectedVelocity, 1e-5f);
        // The position already moves by the new velocity in the same step: for Impulse, 2 * 0.02 =
        // 0.04.
        EXPECT_NEAR(go->transform()->position().x, cases[i].expectedVelocity * kStep, 1e-5f);
        w.Step();  // a force lasts one step only
        EXPECT_NEAR(rb->velocity.x, cases[i].expectedVelocity, 1e-5f);
    }
}

TEST_F(PhysicsTest, FrozenAxesHoldAgainstGravityAndSpin) {
    GameObject* a = Obj("Sliding", {0, 5, 0});
    Rigidbody* sliding = Dynamic(a);
    // Gravity is on for this body, so the frozen axis has something to hold against while x stays
    // free.
    sliding->constraints = RigidbodyConstraints::FreezePositionY;
    sliding->velocity = {1, 0, 0};
    GameObject* b = Obj("Upright", {10, 5, 0});
    Rigidbody* upright = Dynamic(b, false);
    upright->constraints = RigidbodyConstraints::FreezeRotation;
    // VelocityChange would turn straight into spin if any axis were free, so an unchanged rotation
    // shows the constraint at work.
    upright->AddTorque({3, 5, 7}, ForceMode::VelocityChange);
    GameObject* c = Obj("Turntable", {20, 5, 0});
    Rigidbody* turntable = Dynamic(c, false);
    turntable->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    // Any angular drag would slow the turn and leave it short of the 0.8 rad expected below.
    turntable->angularDrag = 0.0f;
    turntable->AddTorque({3, 2, 7}, ForceMode::VelocityChange);
    w.Step(20);

    EXPECT_FLOAT_EQ(a->transform()->position().y, 5.0f);
    EXPECT_NEAR(a->transform()->position().x, 20 * kStep, 1e-4f);
    EXPECT_EQ(b->transform()->rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(upright->angularVelocity, Vec3(0.0f));
    // Only the turn about y is left: 2 rad/s for 0.4 s.
    EXPECT_NEAR(std::fabs(glm::dot(c->transform()->rotation(), glm::angleAxis(0.8f, Vec3(0, 1, 0)))), 1.0f, 1e-4f);
    // The x and z parts of the torque, 3 and 7, would have tipped the up axis if they had got
    // through.
    EXPECT_NEAR(c->transform()->up().y, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndArriveWhereMoved) {
    GameObject* go = Obj("Lift", {0, 0, 0});
    Rigidbody* rb = Kinematic(go);
    // Gravity is switched on as well, so the still position after the step rules out both gravity
    // and the force.
    rb->useGravity = true;
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    w.Step();
    EXPECT_EQ(go->transform()->position(), Vec3(0.0f));
    // Both calls only set a target for the next step, which is why the position is checked once
    // before stepping and once after.
    rb->MovePosition({0, 2, 0});
    rb->MoveRotation(Rotations::Euler(0, 90, 0));
    EXPECT_EQ(go->transform()->position(), Vec3(0.0f));  // at the next step
    w.Step();
    EXPECT_EQ(go->transform()->position(), Vec3(0, 2, 0));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(go->transform()->rotation(), Rotations::Euler(0, 90, 0))), 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, AFallingBodyComesToRestOnTheGround) {
    GameObject* ground = Obj("Ground", {0, -0.5f, 0});
    Box(ground, {20, 1, 20}, false);  // top at y = 0
    struct Case {
        const char* name;
        std::function<void(GameObject*)> shape;
        // Height of the centre above the ground at rest, which is half the height of the shape.
        // For the capsule the height counts its round ends, so 2.0 gives 1.0.
        float restingCentre;
    };
    const std::vector<Case> cases = {
        {"sphere", [](GameObject* go) { PhysicsScene::Sphere(go, 0.5f, false); }, 0.5f},
        {"box",
         [](GameObject* go) {
             PhysicsScene::Box(go, {1, 1, 1}, false);
         },
         0.5f},
        {"capsule",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->radius = 0.3f;
             c->height = 2.0f;
         },
         1.0f},
    };
    // The bodies land at x = -6, 0 and 6, on a ground that spans -10 to 10 and far enough apart
    // not to meet.
    float x = -6.0f;
    std::vector<std::pair<GameObject*, float>> bodies;
    for (const Case& c : cases) {
        GameObject* go = Obj(c.name, {x, 3, 0});
        c.shape(go);
        Rigidbody* rb = Dynamic(go);
        // Without this the capsule could topple and rest on its side, with its centre at 0.3
        // instead of 1.0.
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        bodies.emplace_back(go, c.restingCentre);
        x += 6.0f;
    }
    // Three seconds: the longest fall, 2.5 units, takes about 0.7 s, and the rest is time to
    // settle.
    w.Step(150);
    for (auto& [go, centre] : bodies) {
        SCOPED_TRACE(go->Name());
        EXPECT_NEAR(go->transform()->position().y, centre, 0.03f);
        // One step of gravity adds about 0.2 to the speed, so the tolerance leaves room for that
        // much on a resting body.
        EXPECT_NEAR(go->GetComponent<Rigidbody>()->velocity.y, 0.0f, 0.25f);
    }
}

TEST_F(PhysicsTest, ADynamicBodyCarriesItsChildCollidersIntoTriggers) {
    GameObject* volume = Obj("Volume", {0, -5, 0});
    Box(volume, {4, 2, 4}, true);
    Listen(volume);
    GameObject* body = Obj("Body", {0, 0, 0});
    // The body has no collider of its own; whatever the volume reports must come through the
    // child.
    Dynamic(body);
    GameObject* foot = Obj("Foot", {0, -1, 0}, body->transform());
    Sphere(foot, 0.25f, false);
    Lines all;
    // Over 60 steps the body falls about 7.2. The foot, 1 lower, touches the volume (y from -6 to
    // -4) while its centre is between -3.75 and -6.25, so it passes right through.
    for (int i = 0; i < 60; ++i) {
        Lines step = Step();
        all.insert(all.end(), step.begin(), step.end());
    }
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "Volume enter Foot");
    EXPECT_EQ(all.back(), "Volume exit Foot");
    EXPECT_LT(body->transform()->position().y, -6.0f);
}

}  // namespace
}  // namespace physics_test
