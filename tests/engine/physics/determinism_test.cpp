// The same inputs give the same reports in the same order, with handlers that
// switch bullets off, destroy targets and relaunch bullets.
#include "physics_fixture.h"

#include "engine/core/random.h"

namespace physics_test {
namespace {

// Parks its bullet on any contact and relaunches it a few steps later from a
// random lane, as a pooled gun does.
class Gun : public Component {
public:
    GameObject* bullet = nullptr;
    int cooldown = 0;
    void FixedUpdate() override {
        if (bullet->activeSelf()) {
            if (bullet->transform()->position().z > 20.0f) {
                bullet->SetActive(false);
                cooldown = 3;
            }
            return;
        }
        if (--cooldown > 0) return;
        bullet->transform()->SetPosition({Random::Range(-5.0f, 5.0f), 0, -8});
        bullet->SetActive(true);
        bullet->GetComponent<Rigidbody>()->velocity = {Random::Range(-3.0f, 3.0f), 0, Random::Range(30.0f, 70.0f)};
    }
};

Lines RunScenario() {
    PhysicsScene s;
    TypeRegistry::RegisterComponent<Gun>("DeterminismGun");
    std::vector<GameObject*> targets;
    for (int i = 0; i < 12; ++i) {
        GameObject* t =
            s.Obj("Target" + std::to_string(i), {Random::Range(-5.0f, 5.0f), 0, Random::Range(-2.0f, 8.0f)});
        if (i % 3 == 0) {
            PhysicsScene::Box(t, {1, 1, 1}, i % 2 == 0);
        } else {
            PhysicsScene::Sphere(t, Random::Range(0.2f, 0.8f), i % 2 == 0);
        }
        Probe* p = s.Listen(t);
        p->onReport = [t, hits = 0](const char* what, Collider&) mutable {
            if (std::string(what) == "enter" && ++hits == 5) Destroy(t);  // worn out after five hits
        };
        targets.push_back(t);
    }
    for (int i = 0; i < 25; ++i) {
        GameObject* b = s.Obj("Bullet" + std::to_string(i), {0, 0, -20});
        PhysicsScene::Sphere(b, 0.1f, true);
        PhysicsScene::Dynamic(b, false);
        Probe* p = s.Listen(b);
        p->onReport = [b](const char* what, Collider&) {
            if (std::string(what) == "enter") b->SetActive(false);
        };
        b->SetActive(false);
        GameObject* g = s.Obj("Gun" + std::to_string(i), {0, 0, 0});
        auto* gun = g->AddComponent<Gun>();
        gun->bullet = b;
        gun->cooldown = i;
    }
    Lines all;
    for (int step = 0; step < 300; ++step) {
        Lines lines = s.Step();
        for (auto& l : lines) all.push_back(std::to_string(step) + ": " + l);
    }
    return all;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsReportTheSameInTheSameOrder) {
    Lines first = RunScenario();
    Lines second = RunScenario();
    ASSERT_GT(first.size(), 60u);  // the scenario really exercises the reports
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace physics_test
