// Enters, stays and exits: this step's pairs against the last step's, then
// delivered to every component that may handle them.
#include "engine/physics/internal/world_state.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

using physics_detail::KeyLess;

// Copies the ids and serials next to the pointers, so delivery can check that a collider still
// exists before touching it. Both slots must still hold the pair's colliders, since a dropped
// slot's pointer is null.
PhysicsWorld::Impl::Event PhysicsWorld::Impl::MakeEvent(const PairKey& k) const {
    const Slot& a = slots[static_cast<size_t>(k.slotA)];
    const Slot& b = slots[static_cast<size_t>(k.slotB)];
    return {a.c, b.c, a.id, b.id, k.slotA, k.slotB, k.serialA, k.serialB};
}

// Walks both lists once, side by side, which needs both sorted by KeyLess: FindOverlaps sorts cur,
// and prev is an earlier cur. With prev {P, Q} and cur {Q, R}, P exits, Q stays and R enters.
void PhysicsWorld::Impl::Diff() {
    enters.clear();
    stays.clear();
    exits.clear();
    size_t i = 0, j = 0;
    while (i < prev.size() || j < cur.size()) {
        if (j == cur.size() || (i < prev.size() && KeyLess(prev[i], cur[j]))) {
            const PairKey& k = prev[i++];
            // A collider that left the world ends its pairs silently.
            if (Valid(k.slotA, k.serialA) && Valid(k.slotB, k.serialB)) exits.push_back(MakeEvent(k));
        } else if (i == prev.size() || KeyLess(cur[j], prev[i])) {
            enters.push_back(MakeEvent(cur[j++]));
        } else {
            stays.push_back(MakeEvent(cur[j]));
            ++i;
            ++j;
        }
    }
    // This step's pairs become the ones to compare with next time, and the old storage is reused
    // for cur. The overlap count below is therefore taken from prev.
    prev.swap(cur);
    stats.overlaps = static_cast<int>(prev.size());
    stats.enters = static_cast<int>(enters.size());
    stats.stays = static_cast<int>(stays.size());
    stats.exits = static_cast<int>(exits.size());
}

void PhysicsWorld::Impl::FindSilentTypes() {
    // A registered type stays registered, at the same address.
    if (silentFound) return;
    silent[0] = TypeRegistry::Of<Transform>();
    silent[1] = TypeRegistry::Of<SphereCollider>();
    silent[2] = TypeRegistry::Of<BoxCollider>();
    silent[3] = TypeRegistry::Of<CapsuleCollider>();
    silent[4] = TypeRegistry::Of<CharacterMover>();
    silent[5] = TypeRegistry::Of<Rigidbody>();
    silent[6] = TypeRegistry::Of<FixedJoint>();
    // Stays false while even one type is missing, so the next Dispatch looks them all up again.
    silentFound = std::all_of(silent, silent + 7, [](const TypeInfo* t) { return t != nullptr; });
}

// A registered type that does not override the report's call would only run
// the base's empty one; an unregistered one is asked like any other.
bool PhysicsWorld::Impl::Handles(const TypeInfo* t, EventKind kind) const {
    if (!t) return true;
    if (Silent(t)) return false;
    switch (kind) {
        case EventKind::Enter: return t->hasTriggerEnter;
        case EventKind::Stay: return t->hasTriggerStay;
        case EventKind::Exit: return t->hasTriggerExit;
    }
    return true;
}

bool PhysicsWorld::Impl::Silent(const TypeInfo* t) const {
    // Entries in silent may still be null, so without this check a component with no type would
    // match one and be skipped.
    if (!t) return false;
    for (const TypeInfo* s : silent)
        if (s == t) return true;
    return false;
}

void PhysicsWorld::Impl::Deliver(EventKind kind, Collider* receiver, ObjectId receiverId, Collider* other,
                                 ObjectId otherId) {
    if (!Object::IsAlive(receiverId) || !Object::IsAlive(otherId)) return;
    GameObject* go = receiver->gameObject();
    ObjectId goId = go->Id();
    size_t n = go->components().size();
    for (size_t i = 0; i < n; ++i) {
        const auto& comps = go->components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (!Handles(c->Type(), kind) || !c->IsAlive()) continue;
        Object* prevHolder = Engine::SetCurrentHolder(c);
        switch (kind) {
            case EventKind::Enter: c->OnTriggerEnter(*other); break;
            case EventKind::Stay: c->OnTriggerStay(*other); break;
            case EventKind::Exit: c->OnTriggerExit(*other); break;
        }
        Engine::SetCurrentHolder(prevHolder);
        // A handler may have destroyed either side; only a handler can, so
        // this is asked once after each.
        if (!Object::IsAlive(goId) || !Object::IsAlive(otherId)) return;
    }
}

void PhysicsWorld::Impl::DispatchList(EventKind kind, const std::vector<Event>& list) {
    for (size_t k = 0; k < list.size(); ++k) {
        // As in Integrate: fetch the colliders a few reports ahead, their objects nearer.
        if (k + 8 < list.size()) {
            __builtin_prefetch(list[k + 8].a);
            __builtin_prefetch(list[k + 8].b);
        }
        // Unlike the plain prefetch above, gameObject() goes through the collider itself, so both
        // ids must be alive first.
        if (k + 4 < list.size() && Object::IsAlive(list[k + 4].aId) && Object::IsAlive(list[k + 4].bId)) {
            __builtin_prefetch(list[k + 4].a->gameObject());
            __builtin_prefetch(list[k + 4].b->gameObject());
        }
        const Event& e = list[k];
        // Each side is checked right before its own delivery, since the first one's handlers may
        // remove the second. Serials matter because a freed slot can already hold a new collider,
        // which must not receive the old one's event.
        if (Valid(e.slotA, e.serialA)) Deliver(kind, e.a, e.aId, e.b, e.bId);
        if (Valid(e.slotB, e.serialB)) Deliver(kind, e.b, e.bId, e.a, e.aId);
    }
}

// Runs after Diff has filled the three lists. All enters are delivered before the first stay, and
// all stays before the first exit.
void PhysicsWorld::Impl::Dispatch() {
    FindSilentTypes();  // types may be registered after the world was made
    DispatchList(EventKind::Enter, enters);
    DispatchList(EventKind::Stay, stays);
    DispatchList(EventKind::Exit, exits);
}

}  // namespace engine
