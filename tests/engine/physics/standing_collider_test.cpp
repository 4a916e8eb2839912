// A collider whose own transform stands still is not rebuilt each step; these
// are the changes that must still reach it.
#include <functional>

#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST(PhysicsStandingTest, AStandingColliderSeesEveryChangeThatIsNotItsOwnSetter) {
    struct Case {
        const char* what;
        // Builds a ball (kinematic, under a holder) that does not touch the
        // volume at x = 0, then makes it touch without moving the ball's own transform.
        std::function<void(GameObject* holder, GameObject* ball, SphereCollider* c)> change;
    };
    constexpr int kApart = 9;  // a layer that does not meet the default one
    const std::vector<Case> cases = {
        {"the holder moved",
         [](GameObject* holder, GameObject*, SphereCollider*) {
             holder->transform()->SetPosition({1, 0, 0});
         }},
        {"the holder's scale mirrored it",
         [](GameObject* holder, GameObject*, SphereCollider*) {
             holder->transform()->SetLocalScale({-1, 1, 1});
         }},
        {"the holder turned",
         [](GameObject* holder, GameObject*, SphereCollider*) {
             holder->transform()->SetLocalEulerAngles({0, 180, 0});
         }},
        {"the ball went under another parent",
         [](GameObject* holder, GameObject* ball, SphereCollider*) {
             GameObject* near = holder->scene()->CreateGameObject("Near");
             near->transform()->SetPosition({1, 0, 0});
             ball->transform()->SetParent(near->transform(), false);
         }},
        {"the radius grew", [](GameObject*, GameObject*, SphereCollider* c) { c->radius = 2.5f; }},
        {"the centre moved",
         [](GameObject*, GameObject*, SphereCollider* c) {
             c->center = {2, 0, 0};
         }},
        {"the layer changed", [](GameObject*, GameObject* ball, SphereCollider*) { ball->SetLayer(0); }},
        {"the layers came to meet",
         [](GameObject*, GameObject*, SphereCollider*) { PhysicsLayers::SetCollision(kApart, 0, true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PhysicsScene s;
        PhysicsLayers::SetCollision(kApart, 0, false);
        GameObject* volume = s.Obj("Volume", {0, 0, 0});
        PhysicsScene::Box(volume, {2, 2, 2}, true);
        s.Listen(volume);
        // The ball sits at x = -3, 1.5 from the holder: 1.5 short of touching.
        GameObject* holder = s.Obj("Holder", {-1.5f, 0, 0});
        GameObject* ball = s.Obj("Ball", {-3, 0, 0}, holder->transform());
        auto* c = PhysicsScene::Sphere(ball, 0.5f, false);
        PhysicsScene::Kinematic(ball);
        const bool layerCase = std::string(k.what).find("layer") != std::string::npos;
        if (layerCase) {
            // Touching from the start, kept apart by the layers only.
            ball->transform()->SetPosition({-1, 0, 0});
            ball->SetLayer(kApart);
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Step(), Lines{});
        k.change(holder, ball, c);
        EXPECT_EQ(s.Step(), Lines{"Volume enter Ball"});
        EXPECT_EQ(s.Step(), Lines{"Volume stay Ball"});
    }
    PhysicsLayers::Reset();
}

// A trigger switched to solid and back, its transform untouched: the pair
// ends when it stops being a trigger (two solids never report) and comes back.
TEST_F(PhysicsTest, AStandingColliderThatStopsBeingATriggerEndsItsPairs) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    auto* box = Box(volume, {2, 2, 2}, true);
    Listen(volume);
    GameObject* ball = Obj("Ball", {0, 0, 0});
    Sphere(ball, 0.5f, false);
    Kinematic(ball);
    EXPECT_EQ(Step(), Lines{"Volume enter Ball"});
    EXPECT_EQ(Step(), Lines{"Volume stay Ball"});
    box->isTrigger = false;
    EXPECT_EQ(Step(), Lines{"Volume exit Ball"});
    EXPECT_EQ(Step(), Lines{});
    box->isTrigger = true;
    EXPECT_EQ(Step(), Lines{"Volume enter Ball"});
}

}  // namespace
}  // namespace physics_test
