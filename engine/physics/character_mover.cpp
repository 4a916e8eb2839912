/*
 * Checks that a move can happen and is long enough, then hands it to the physics world.
 */
#include "engine/physics/character_mover.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

int32_t CharacterMover::Move(const Vec3& delta) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !IsRegistered()) {
        Log::Error("CharacterMover.Move on '" + Name() +
                   "': the mover is switched off or no PhysicsWorld exists, so it did not move");
        return CollisionFlags::None;
    }
    // Returning early leaves flags_ and velocity_ alone, so IsGrounded keeps its previous answer.
    if (glm::length(delta) < minMoveDistance) return CollisionFlags::None;
    return w->Move(*this, delta);
}

}  // namespace engine
