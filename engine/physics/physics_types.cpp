/*
 * Registers the physics components with the TypeRegistry, each under a string that content uses to
 * name it. The strings are written out, not derived from the classes, so renaming a class in C++
 * need not change its content name.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/component.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry::RegisterComponent<BoxCollider>("BoxCollider");
    TypeRegistry::RegisterComponent<SphereCollider>("SphereCollider");
    TypeRegistry::RegisterComponent<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::RegisterComponent<CharacterMover>("CharacterMover");
    TypeRegistry::RegisterComponent<Rigidbody>("Rigidbody");
    TypeRegistry::RegisterComponent<FixedJoint>("FixedJoint");
}

}  // namespace engine
