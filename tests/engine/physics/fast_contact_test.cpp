// Fast small triggers report what they touch in the step that touches it,
// whatever the target's shape; teleports do not sweep.
#include "physics_fixture.h"

namespace physics_test {
namespace {

struct FastCase {
    const char* name;
    std::function<void(GameObject* target)> shape;
    float offsetX;   // how far to the side the bullet passes
    bool kinematic;  // moved with MovePosition instead of velocity
    bool hits;
};

TEST_F(PhysicsTest, AFastBulletReportsTheTargetInTheStepItPassesThrough) {
    using S = PhysicsScene;
    auto sphere = [](GameObject* t) { S::Sphere(t, 0.2f, false); };
    auto box = [](GameObject* t) { S::Box(t, {0.4f, 0.4f, 0.4f}, false); };
    auto capsule = [](GameObject* t) {
        auto* c = t->AddComponent<CapsuleCollider>();
        c->radius = 0.2f;
        c->height = 1.0f;  // upright
    };
    auto triggerBox = [](GameObject* t) { S::Box(t, {0.4f, 0.4f, 0.4f}, true); };
    const std::vector<FastCase> cases = {
        {"sphere", sphere, 0.0f, false, true},          {"sphere grazed", sphere, 0.24f, false, true},
        {"sphere missed", sphere, 0.26f, false, false}, {"box", box, 0.0f, false, true},
        {"box missed", box, 0.26f, false, false},       {"capsule", capsule, 0.0f, false, true},
        {"trigger box", triggerBox, 0.1f, false, true}, {"sphere, kinematic bullet", sphere, 0.0f, true, true},
    };
    float y = 0.0f;
    for (const FastCase& c : cases) {
        SCOPED_TRACE(c.name);
        y += 50.0f;
        GameObject* target = Obj("Target", {0, y, 0});
        c.shape(target);
        Listen(target);
        GameObject* bullet = Obj("Bullet", {c.offsetX, y, -1.0f});
        Sphere(bullet, 0.05f, true);
        Listen(bullet);
        Rigidbody* rb = c.kinematic ? Kinematic(bullet) : Dynamic(bullet, false);
        EXPECT_EQ(Step(), Lines{});
        // 1.5 units a step, target about 0.5 deep: from z = -1 to 0.5 it passes right through.
        if (c.kinematic) {
            rb->MovePosition({c.offsetX, y, 0.5f});
        } else {
            rb->velocity = {0, 0, 1.5f / kStep};
        }
        Lines first = Step();
        ASSERT_NEAR(bullet->transform()->position().z, 0.5f, 1e-4f);
        if (c.hits) {
            EXPECT_EQ(first, (Lines{"Target enter Bullet", "Bullet enter Target"}));
            EXPECT_EQ(Step(), (Lines{"Target exit Bullet", "Bullet exit Target"}));
        } else {
            EXPECT_EQ(first, Lines{});
            EXPECT_EQ(Step(), Lines{});
        }
        target->SetActive(false);
        bullet->SetActive(false);
    }
}

TEST_F(PhysicsTest, ATeleportAcrossATargetIsNotASweep) {
    GameObject* target = Obj("Target", {0, 0, 0});
    Sphere(target, 0.2f, false);
    Listen(target);
    GameObject* bullet = Obj("Bullet", {0, 0, -1});
    Sphere(bullet, 0.05f, true);
    Dynamic(bullet, false);
    EXPECT_EQ(Step(), Lines{});
    bullet->transform()->SetPosition({0, 0, 1});
    EXPECT_EQ(Step(), Lines{});
    // Parked and relaunched from elsewhere: the launch point is where the sweep starts.
    bullet->SetActive(false);
    bullet->transform()->SetPosition({0, 0, -1});
    bullet->SetActive(true);
    bullet->GetComponent<Rigidbody>()->velocity = {0, 0, 1.5f / kStep};
    EXPECT_EQ(Step(), Lines{"Target enter Bullet"});
}

TEST_F(PhysicsTest, ManyBulletsEachHitTheirOwnTargetOnce) {
    // A squad's volley: 40 bullets, each on its own lane with its own target.
    std::vector<Probe*> targets;
    std::vector<int> hits(40, 0);
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>(i) * 2.0f;
        GameObject* t = Obj("Target" + std::to_string(i), {x, 0, 10.0f + 0.37f * static_cast<float>(i)});
        Sphere(t, 0.3f, false);  // 0.8 deep with the bullet: narrower than a step
        Probe* p = Listen(t);
        p->onReport = [&hits, i](const char* what, Collider&) {
            if (std::string(what) == "enter") ++hits[static_cast<size_t>(i)];
        };
        GameObject* b = Obj("Bullet" + std::to_string(i), {x, 0, 0});
        Sphere(b, 0.1f, true);
        Dynamic(b, false)->velocity = {0, 0, 50.0f};  // 1 unit a step
    }
    w.Step(60);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(hits[static_cast<size_t>(i)], 1) << "lane " << i;
}

}  // namespace
}  // namespace physics_test
