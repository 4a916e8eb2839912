#pragma once
// Shared fixture of the physics tests: a test world stepping exactly one fixed
// step per frame, its physics world, and a probe component that logs every
// trigger report its object hears as "<object> <enter|stay|exit> <other>".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/test_world.h"

namespace physics_test {

using namespace engine;
using Lines = std::vector<std::string>;

class Probe : public Component {
public:
    Lines* log = nullptr;
    // Runs after the line is logged; may destroy or switch things off.
    std::function<void(const char* what, Collider& other)> onReport;

    void OnTriggerEnter(Collider& o) override { Record("enter", o); }
    void OnTriggerStay(Collider& o) override { Record("stay", o); }
    void OnTriggerExit(Collider& o) override { Record("exit", o); }

private:
    void Record(const char* what, Collider& o) {
        if (log) log->push_back(Name() + " " + what + " " + o.Name());
        if (onReport) onReport(what, o);
    }
};

// One frame is exactly one fixed step of 0.02 s.
constexpr float kStep = 0.02f;

struct PhysicsScene {
    TestWorld w{1234, kStep};
    Lines log;

    PhysicsWorld& physics() { return w.physics(); }

    GameObject* Obj(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
        GameObject* go = w.Create(name, parent);
        go->transform()->SetPosition(pos);
        return go;
    }
    Probe* Listen(GameObject* go) {
        auto* p = go->AddComponent<Probe>();
        p->log = &log;
        return p;
    }
    static SphereCollider* Sphere(GameObject* go, float radius, bool trigger) {
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    static BoxCollider* Box(GameObject* go, const Vec3& size, bool trigger) {
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    static Rigidbody* Kinematic(GameObject* go) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        return rb;
    }
    static Rigidbody* Dynamic(GameObject* go, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }
    // Steps one fixed step and returns what was reported in it.
    Lines Step() {
        log.clear();
        w.Step();
        Lines out = log;
        log.clear();
        return out;
    }
};

class PhysicsTest : public ::testing::Test, public PhysicsScene {};

}  // namespace physics_test
