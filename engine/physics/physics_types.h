#pragma once
// Registers the physics component types by their content names.
namespace engine {

// BoxCollider, SphereCollider, CapsuleCollider, CharacterMover, Rigidbody, FixedJoint.
void RegisterPhysicsTypes();

}  // namespace engine
