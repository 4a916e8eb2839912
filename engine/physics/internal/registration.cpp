// Colliders, bodies and joints joining and leaving the world, and the order
// the step walks them in.
#include "engine/physics/internal/world_state.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void PhysicsWorld::Impl::AddCollider(Collider* c) {
    if (c->slot_ >= 0) return;
    int idx;
    if (!freeSlots.empty()) {
        idx = freeSlots.back();
        freeSlots.pop_back();
    } else {
        idx = static_cast<int>(slots.size());
        slots.emplace_back();
        synced.push_back(0);
        liveSerial.push_back(0);
        slotBody.push_back(-1);
        parts.emplace_back();
    }
    Slot& s = slots[static_cast<size_t>(idx)];
    s = Slot{};
    s.c = c;
    s.id = c->Id();
    s.go = c->gameObject();
    s.tr = s.go->transform();
    s.order = c->creationOrder();
    s.serial = ++nextSerial;
    if (nextSerial == 0) s.serial = ++nextSerial;  // 0 marks a free slot
    liveSerial[static_cast<size_t>(idx)] = s.serial;
    slotBody[static_cast<size_t>(idx)] = -1;
    s.used = true;
    ++liveSlots;
    s.mover = c->shape() == ColliderShape::Character;
    c->slot_ = idx;
    SyncSlot(idx, false);
}

void PhysicsWorld::Impl::DropSlot(int idx) {
    Slot& s = slots[static_cast<size_t>(idx)];
    if (!s.used) return;
    if (s.inBullet) world.removeCollisionObject(&parts[static_cast<size_t>(idx)].object);
    s.inBullet = false;
    s.used = false;
    synced[static_cast<size_t>(idx)] = kUnusedSlot;
    liveSerial[static_cast<size_t>(idx)] = 0;
    --liveSlots;
    s.c = nullptr;
    freeSlots.push_back(idx);
}

void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
    if (c->slot_ < 0) return;
    DropSlot(c->slot_);
    c->slot_ = -1;
}

void PhysicsWorld::Impl::AddBody(Rigidbody* rb) {
    if (rb->slot_ >= 0) return;
    int idx;
    if (!freeBodies.empty()) {
        idx = freeBodies.back();
        freeBodies.pop_back();
    } else {
        idx = static_cast<int>(bodies.size());
        bodies.emplace_back();
    }
    BodySlot& b = bodies[static_cast<size_t>(idx)];
    b = BodySlot{};
    b.rb = rb;
    b.tr = rb->transform();
    b.go = rb->gameObject();
    b.id = rb->Id();
    b.order = rb->creationOrder();
    b.used = true;
    rb->slot_ = idx;
    bodyOrderDirty = true;
    bodyByObject.Insert(b.go, idx);
    ClaimColliders(rb->gameObject(), b);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody* rb) {
    if (rb->slot_ < 0) return;
    bodyByObject.Erase(rb->gameObject(), rb->slot_);
    bodies[static_cast<size_t>(rb->slot_)] = BodySlot{};
    freeBodies.push_back(rb->slot_);
    rb->slot_ = -1;
    bodyOrderDirty = true;
}

void PhysicsWorld::Impl::AddJoint(FixedJoint* j) {
    if (j->slot_ >= 0) return;
    int idx;
    if (!freeJoints.empty()) {
        idx = freeJoints.back();
        freeJoints.pop_back();
    } else {
        idx = static_cast<int>(joints.size());
        joints.emplace_back();
    }
    joints[static_cast<size_t>(idx)] = JointSlot{j, j->Id(), j->creationOrder(), true};
    j->slot_ = idx;
    j->captured_ = false;
    jointOrderDirty = true;
}

void PhysicsWorld::Impl::RemoveJoint(FixedJoint* j) {
    if (j->slot_ < 0) return;
    joints[static_cast<size_t>(j->slot_)] = JointSlot{};
    freeJoints.push_back(j->slot_);
    j->slot_ = -1;
    jointOrderDirty = true;
}

namespace {
template <class List>
void GiveBack(List& list) {
    list.clear();
    list.shrink_to_fit();
}
}  // namespace

// With nothing left in the world (between scenes), its lists go back to the
// heap: the busiest level so far would otherwise keep their room for good.
// Slots are handed out afresh from 0, in the order things join.
void PhysicsWorld::Impl::ReleaseWhenEmpty() {
    if (liveSlots != 0) return;
    const auto used = [](const auto& slot) { return slot.used; };
    if (std::any_of(bodies.begin(), bodies.end(), used) || std::any_of(joints.begin(), joints.end(), used)) return;
    GiveBack(slots);
    GiveBack(synced);
    GiveBack(liveSerial);
    GiveBack(slotBody);
    GiveBack(parts);  // none is in the Bullet world: only live slots are
    GiveBack(freeSlots);
    GiveBack(bodies);
    GiveBack(freeBodies);
    GiveBack(bodyOrder);
    GiveBack(joints);
    GiveBack(freeJoints);
    GiveBack(jointOrder);
    GiveBack(jointedPairs);
    GiveBack(fastList);
    GiveBack(looseList);
    GiveBack(fastBoxes);
    GiveBack(treeBoxes);
    GiveBack(sap);
    // Pairs of colliders that left end silently; there is no one to tell.
    GiveBack(prev);
    GiveBack(cur);
    GiveBack(enters);
    GiveBack(stays);
    GiveBack(exits);
    GiveBack(queryScratch);
    GiveBack(resultScratch);
    bodyByObject = BodyMap{};
    grid = QueryGrid{};
    solidGrid = QueryGrid{};
    solidGridValid = false;
    fastLayers = 0;
    bodyOrderDirty = jointOrderDirty = false;
}

void PhysicsWorld::Impl::RebuildOrders() {
    if (bodyOrderDirty) {
        // Slot order: as deterministic as creation order, and no sort when
        // pooled bullets come and go every step.
        bodyOrder.clear();
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].used) bodyOrder.push_back(static_cast<int>(i));
        bodyOrderDirty = false;
    }
    if (jointOrderDirty) {
        jointOrder.clear();
        for (size_t i = 0; i < joints.size(); ++i)
            if (joints[i].used) jointOrder.push_back(static_cast<int>(i));
        std::sort(jointOrder.begin(), jointOrder.end(), [this](int a, int b) {
            return joints[static_cast<size_t>(a)].order < joints[static_cast<size_t>(b)].order;
        });
        jointOrderDirty = false;
    }
}

// A new body claims the colliders on its object and below: make them look again.
// Its own colliders also join its chain now, so the next step syncs them
// while the body moves.
void PhysicsWorld::Impl::ClaimColliders(GameObject* go, BodySlot& b) {
    for (const auto& comp : go->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->slot_ < 0) continue;
        Slot& s = slots[static_cast<size_t>(c->slot_)];
        s.chainSig = 0;
        if (go == b.go) {
            s.nextInBody = b.firstCollider;
            b.firstCollider = c->slot_;
        }
    }
    for (Transform* child : go->transform()->children()) ClaimColliders(child->gameObject(), b);
}

}  // namespace engine
