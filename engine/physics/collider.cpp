/*
 * Ties a collider to the current physics world as it is switched on and off, and works out its
 * body and bounds afresh on each call.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_tests.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    // A switched-off body is passed over, and the search goes on to the ancestors.
    for (const Transform* t = transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

Aabb Collider::bounds() const { return physics_detail::BoundsOf(physics_detail::WorldShapeOf(*this)); }

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(this);
}

}  // namespace engine
