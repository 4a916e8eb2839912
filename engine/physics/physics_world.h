#pragma once
// PhysicsWorld: the physics facility. The world makes one after its engine; it
// joins the engine as a system and takes in the colliders, bodies and joints
// that are already switched on. One per world.
//
// Each fixed step (OnPhysicsStep), in this order:
//   1 bodies: dynamic ones integrate forces, gravity, drag and velocity (frozen
//     axes held), kinematic ones take MovePosition/MoveRotation; placements are
//     written to the transforms;
//   2 fixed joints pull their bodies back into place;
//   3 every collider takes its placement from its transform (so plain
//     colliders and kinematic bodies follow whatever moved them);
//   4 dynamic bodies are pushed out of the solid colliders they entered;
//   5 trigger pairs are found (see collider.h for which pairs report), compared
//     with the last step's, and reported at one point: every enter, then every
//     stay (pairs that overlapped last step too), then every exit, each group in
//     creation order of the colliders; for a pair, the object of the collider
//     created first hears first.
// A sphere on a body that moved this step is swept along the move, so a small
// fast one reports what it touched on the way, in that step.
// Handlers may switch objects off or destroy them: a report goes out only while
// its receiving collider is still in the world and the other is still alive.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace engine {

class Collider;
class Rigidbody;
class FixedJoint;
class CharacterMover;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running world's physics, or nullptr.
    static PhysicsWorld* Current() { return Engine::Find<PhysicsWorld>(); }

    void OnPhysicsStep(float fixedDeltaTime) override;
    void OnSceneUnloaded() override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);

    // Takes every collider's placement from its transform now, without a step.
    void SyncTransforms();
    // See Physics::OverlapSphere.
    void OverlapSphere(const Vec3& position, float radius, int32_t layerMask, std::vector<Collider*>& results);

    // What the last step did, for benchmarks and diagnostics.
    struct Stats {
        int colliders = 0;
        int sweptTriggers = 0;   // small trigger spheres on bodies, which query instead of being stored
        int looseColliders = 0;  // on layers that meet nothing: kept only for queries
        int bodies = 0;
        int candidatePairs = 0;  // pairs tested exactly
        int overlaps = 0;
        int enters = 0, stays = 0, exits = 0;
    };
    const Stats& stats() const;
    // Collider records the world keeps, in use or free for reuse.
    size_t colliderRecords() const;
    // Heap blocks the physics library has taken so far (it bypasses operator new).
    static uint64_t LibraryAllocations();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class FixedJoint;
    friend class CharacterMover;
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    void Register(FixedJoint* j);
    void Unregister(FixedJoint* j);
    int32_t Move(CharacterMover& mover, const Vec3& delta);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
