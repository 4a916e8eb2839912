/*
 * Moves small colliders in and out of a trigger volume and checks what the relay passes on to its
 * subscribers and how it animates. RelayScene owns the world, the relay and a log of what was
 * heard. Visitors start outside at x = 10, and Move places them and steps the world twice so the
 * enter or exit event is delivered. With animation on, each collider inside adds 0.15 to the
 * relay's scale, and the fill's arc runs to 0 on entry and to 360 on exit.
 */
#include "game/flow/collision_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/scene/material.h"
#include "engine/testing/test_world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

namespace {

// A trigger volume with the relay at the origin, and visitors that fly through it.
struct RelayScene {
    TestWorld w;
    TweenManager tweens;
    PhysicsWorld physics;
    CollisionListener* relay = nullptr;
    MeshRenderer* fill = nullptr;
    std::vector<std::string> heard;

    // Without animation no fill is created and the pointer stays null, so Arc may only be called
    // on a scene built with animate set to true.
    explicit RelayScene(bool animate) {
        GameObject* zone = w.Create("Zone");
        zone->AddComponent<BoxCollider>()->isTrigger = true;
        relay = zone->AddComponent<CollisionListener>();
        relay->_showAnimation = animate;
        if (animate) {
            fill = w.Create("Fill", zone->transform())->AddComponent<MeshRenderer>();
            relay->_fillSprite = fill;
        }
    }
    // A small body far off to the side; Move puts it in or out of the volume.
    GameObject* Visitor(const std::string& name, bool withBody = true) {
        GameObject* go = w.Create(name);
        go->transform()->SetPosition({10, 0, 0});
        go->AddComponent<SphereCollider>()->radius = 0.2f;
        if (withBody) {
            auto* body = go->AddComponent<Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
        }
        return go;
    }
    void Move(GameObject* go, bool inside) {
        go->transform()->SetPosition(inside ? Vec3(0, 0, 0) : Vec3(10, 0, 0));
        w.Step(2);
    }
    void Listen() {
        relay->OnEnter.Add([this](Collider& c) { heard.push_back("enter " + c.gameObject()->Name()); });
        relay->OnExit.Add([this](Collider& c) { heard.push_back("exit " + c.gameObject()->Name()); });
    }
    float Arc() const { return fill->material()->GetFloat(CollisionListener::kArcProperty); }
    float Scale() const { return relay->transform()->localScale().x; }
};

TEST(CollisionListenerTest, PassesOnEveryColliderThatEntersOrLeaves) {
    RelayScene r(false);
    r.Listen();
    GameObject* a = r.Visitor("Carrier");
    GameObject* b = r.Visitor("Bullet");
    r.Move(a, true);
    r.Move(b, true);
    r.Move(a, false);
    r.Move(b, false);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"enter Carrier", "enter Bullet", "exit Carrier", "exit Bullet"}));
    EXPECT_EQ(r.Scale(), 1.0f) << "no animation unless asked";
}

TEST(CollisionListenerTest, SubscribersRunInOrderOverTheListTakenAtTheEvent) {
    RelayScene r(false);
    std::vector<int> calls;
    // Zero means the third handler has not been added yet, so the first handler adds it on the
    // first entry only.
    SignalToken late = 0;
    r.relay->OnEnter.Add([&](Collider&) {
        calls.push_back(1);
        // Added during an event: heard from the next event on.
        if (!late) late = r.relay->OnEnter.Add([&](Collider&) { calls.push_back(3); });
    });
    SignalToken second = r.relay->OnEnter.Add([&](Collider&) { calls.push_back(2); });
    GameObject* v = r.Visitor("Copter");
    r.Move(v, true);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    r.relay->OnEnter.Remove(second);
    r.Move(v, false);
    r.Move(v, true);
    // The first entry gave 1, 2. With the second handler removed, the next entry gives 1 and then
    // 3, the handler added during the first. The exit between them adds nothing, since only
    // OnEnter has subscribers.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 3}));
}

TEST(CollisionListenerTest, EachEntrySwellsAndSweepsAndEachExitUndoesIt) {
    RelayScene r(true);
    GameObject* a = r.Visitor("A");
    GameObject* b = r.Visitor("B");
    r.Move(a, true);
    r.w.StepSeconds(0.2f);
    r.Move(b, true);  // the second entry overlaps the first one's tweens
    r.w.StepSeconds(0.6f);
    // Two entries give 1 + 2 * 0.15 = 1.3. The second began while the first was still swelling, so
    // a swell measured from the scale of that moment would end too low.
    EXPECT_NEAR(r.Scale(), 1.3f, 1e-4f);
    EXPECT_NEAR(r.Arc(), 0.0f, 1e-3f);
    r.Move(a, false);
    r.w.StepSeconds(0.6f);
    // One exit takes back one step, 1.3 - 0.15, while the other visitor is still inside.
    EXPECT_NEAR(r.Scale(), 1.15f, 1e-4f);
    EXPECT_NEAR(r.Arc(), 360.0f, 1e-3f);
    r.Move(b, false);
    r.w.StepSeconds(0.6f);
    EXPECT_NEAR(r.Scale(), 1.0f, 1e-4f);
    // The fill's own material, not the shared one.
    EXPECT_NE(r.fill->material()->Name(), MaterialLibrary::Default()->Name());
    EXPECT_FALSE(MaterialLibrary::Default()->HasProperty(CollisionListener::kArcProperty));
}

TEST(CollisionListenerTest, CallbacksRunBeforeTheAnimationStarts) {
    RelayScene r(true);
    // Starts as true so that the check below also fails if the handler is never called.
    bool tweeningSeen = true;
    r.relay->OnEnter.Add([&](Collider&) {
        tweeningSeen = Tween::IsTweening(r.relay->transform());
        // A handler that stops what runs on the relay cannot stop the swell that follows it.
        Tween::Kill(r.relay->transform());
        r.relay->gameObject()->SetActive(false);
    });
    r.Move(r.Visitor("Carrier"), true);
    EXPECT_FALSE(tweeningSeen) << "the handler runs before the swell has begun";
    r.w.StepSeconds(0.6f);
    EXPECT_NEAR(r.Scale(), 1.15f, 1e-4f) << "switching the relay off in the handler keeps the swell";
}

}  // namespace
