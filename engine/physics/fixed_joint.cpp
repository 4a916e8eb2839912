/*
 * Registers the joint with the current physics world on enable and unregisters it on disable;
 * without a current world, both do nothing.
 */
#include "engine/physics/fixed_joint.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void FixedJoint::Awake() {
    if (!GetComponent<Rigidbody>()) gameObject()->AddComponent<Rigidbody>();
}

void FixedJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void FixedJoint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(this);
}

}  // namespace engine
