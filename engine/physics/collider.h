#pragma once
// Collider: the base of every collision shape component. A collider takes part
// in physics while it is enabled on an active object; it sits on its object's
// layer and is scaled by the object's lossy scale.
//
// Trigger reports (OnTriggerEnter / OnTriggerStay / OnTriggerExit on every
// component of each collider's own object, enabled or not) come for a pair of
// colliders when
//   - at least one of the two is a trigger (isTrigger), and
//   - at least one of the two has a Rigidbody (on its object or an ancestor,
//     enabled) or is a CharacterMover, and
//   - the two objects' layers meet in the collision matrix (PhysicsLayers), and
//   - they are on different objects and not attached to the same Rigidbody.
// Touching (distance 0) counts as overlapping. Switching a collider or its
// object off, or destroying it, ends its pairs without an exit report; a pair
// that stops meeting these rules while both stay on (a layer or the matrix
// changed, the body went) exits as usual.
#include "engine/core/component.h"
#include "engine/physics/aabb.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

enum class ColliderShape { Sphere, Capsule, Box, Character };

class Collider : public Component {
public:
    bool isTrigger = false;

    ColliderShape shape() const { return shape_; }
    // The enabled Rigidbody on this object or the nearest ancestor that has one.
    Rigidbody* attachedRigidbody() const;
    // World bounds from the object's placement now.
    Aabb bounds() const;
    // Whether the physics world holds this collider (enabled, active, a world exists).
    bool IsRegistered() const { return slot_ >= 0; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    int slot_ = -1;
};

}  // namespace engine
