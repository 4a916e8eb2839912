// The physics world on Bullet's collision layer.
//
// Where things live:
//  - Every collider except those below has a Bullet collision object in
//    Bullet's dynamic AABB tree broadphase (btDbvtBroadphase), with padded boxes
//    so slow movers rarely touch the tree; its pair cache, behind a filter that
//    keeps only pairs that could report, gives their trigger candidates.
//  - Colliders on a layer that meets nothing (fallen bodies, hundreds in a big
//    fight) can neither report nor block: they stay out of Bullet too, listed
//    only for queries, which may still ask for their layer.
//  - Swept triggers (trigger spheres on bodies: bullets) are many, small and
//    fast; keeping them in the tree cost several milliseconds a step for a few
//    thousand. They stay out of it and are matched each step against a grid
//    built over the tree colliders' boxes, plus each other where layers allow.
//  - Exact overlap is decided by shape_tests (touching counts); Bullet's own
//    narrow phase serves solid contacts of dynamic bodies and the character
//    mover's sweeps.
//  - Pairs are kept as sorted keys (creation order, then registration serial,
//    so a collider switched off and on again is a new pair) and compared with
//    the last step's to make the enters, stays and exits.
//
// This file holds the step's order and the public face; each stage lives in
// its own file under internal/ over the state in internal/world_state.h.
#include "engine/physics/physics_world.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/internal/world_state.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::BodySlot;
using physics_detail::JointSlot;
using physics_detail::Slot;

namespace {


// Bullet allocates through its own hooks, not operator new: count them so a
// benchmark can show the steady state allocates nothing.
std::atomic<uint64_t> g_libraryAllocations{0};
void* CountingAlloc(size_t size) {
    g_libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }
bool InstallAllocationCounter() {
    // Bullet's defaults are malloc and free too, so blocks from before still free correctly.
    static bool installed = (btAlignedAllocSetCustom(&CountingAlloc, &CountingFree), true);
    return installed;
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Boxes are refreshed every step, so the tree changes only where something
    // left its padding; those few leaves find their new pairs at once.
    broadphase.m_deferedcollide = false;
    RefreshMatrix();
    proxyLayersRev = layersRev;
}

PhysicsWorld::Impl::~Impl() {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].inBullet) world.removeCollisionObject(&parts[i].object);
}

void PhysicsWorld::Impl::RefreshMatrix() {
    for (int i = 0; i < 32; ++i) matrix[i] = PhysicsLayers::CollisionMask(i);
    layersRev = PhysicsLayers::revision();
}

void PhysicsWorld::Impl::Step(float dt) {
    stats = Stats{};
    ++stepCount;
    anyResync = false;
    CheckLayers();
    RebuildOrders();
    PrepareJoints();
    BeginListing();
    inStepSync = true;
    Integrate(dt);
    SolveJoints(dt);
    SyncAll(true);
    ResolveContacts();
    inStepSync = false;
    broadphase.calculateOverlappingPairs(&dispatcher);
    FindOverlaps();
    Diff();
    stats.colliders = liveSlots;
    stats.sweptTriggers = static_cast<int>(fastList.size());
    stats.looseColliders = static_cast<int>(looseList.size());
    stats.bodies = static_cast<int>(bodyOrder.size());
    Dispatch();
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_((InstallAllocationCounter(), std::make_unique<Impl>())) {
    Engine& e = Engine::Get();
    e.facilities().Install(this);
    e.AddSystem(this);
    // Take in whatever is switched on already: bodies first, so colliders find them.
    for (int pass = 0; pass < 2; ++pass) {
        for (Scene* scene : {&e.activeScene(), &e.persistentScene()}) {
            for (const auto& go : scene->objects()) {
                if (!go->activeInHierarchy()) continue;
                for (const auto& comp : go->components()) {
                    Component* c = comp.get();
                    if (!c->IsActiveAndEnabled()) continue;
                    if (pass == 0) {
                        if (auto* rb = dynamic_cast<Rigidbody*>(c)) impl_->AddBody(rb);
                    } else if (auto* col = dynamic_cast<Collider*>(c)) {
                        impl_->AddCollider(col);
                    } else if (auto* j = dynamic_cast<FixedJoint*>(c)) {
                        impl_->AddJoint(j);
                    }
                }
            }
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    for (size_t i = 0; i < impl_->slots.size(); ++i) {
        Slot& s = impl_->slots[i];
        if (s.used && Object::IsAlive(s.id)) s.c->slot_ = -1;
        impl_->DropSlot(static_cast<int>(i));
    }
    for (BodySlot& b : impl_->bodies)
        if (b.used && Object::IsAlive(b.id)) b.rb->slot_ = -1;
    for (JointSlot& j : impl_->joints)
        if (j.used && Object::IsAlive(j.id)) j.j->slot_ = -1;
    if (Engine* e = Engine::Current()) {
        e->RemoveSystem(this);
        e->facilities().Remove(this);
    }
}

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }
void PhysicsWorld::OnSceneUnloaded() { impl_->ReleaseWhenEmpty(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->gravity = g; }

void PhysicsWorld::SyncTransforms() {
    impl_->RebuildOrders();
    impl_->BeginListing();
    impl_->SyncAll(false);
}

void PhysicsWorld::OverlapSphere(const Vec3& position, float radius, int32_t layerMask,
                                 std::vector<Collider*>& results) {
    impl_->OverlapSphere(position, radius, layerMask, results);
}

const PhysicsWorld::Stats& PhysicsWorld::stats() const { return impl_->stats; }
size_t PhysicsWorld::colliderRecords() const { return impl_->slots.size(); }

uint64_t PhysicsWorld::LibraryAllocations() { return g_libraryAllocations.load(std::memory_order_relaxed); }

void PhysicsWorld::Register(Collider* c) { impl_->AddCollider(c); }
void PhysicsWorld::Unregister(Collider* c) { impl_->RemoveCollider(c); }
void PhysicsWorld::Register(Rigidbody* b) { impl_->AddBody(b); }
void PhysicsWorld::Unregister(Rigidbody* b) { impl_->RemoveBody(b); }
void PhysicsWorld::Register(FixedJoint* j) { impl_->AddJoint(j); }
void PhysicsWorld::Unregister(FixedJoint* j) { impl_->RemoveJoint(j); }
int32_t PhysicsWorld::Move(CharacterMover& mover, const Vec3& delta) { return impl_->Move(mover, delta); }

}  // namespace engine
