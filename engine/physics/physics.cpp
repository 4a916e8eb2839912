/*
 * Forwards each static call to the PhysicsWorld that is current at that moment, so nothing is held
 * here between calls. With no world, queries and changes log an error and do nothing more, while
 * reading gravity quietly gives a default.
 */
#include "engine/physics/physics.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
PhysicsWorld* WorldFor(const char* what) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w)
        Log::Error(std::string("Physics::") + what +
                   ": no PhysicsWorld exists; run it in a World (or a TestWorld), which has one");
    return w;
}
}  // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& position, float radius, int32_t layerMask) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(position, radius, out, layerMask);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vec3& position, float radius, std::vector<Collider*>& results,
                                   int32_t layerMask) {
    // Cleared before the world is looked up, so a call with no world returns 0 and leaves no
    // colliders from an earlier query.
    results.clear();
    if (PhysicsWorld* w = WorldFor("OverlapSphere")) w->OverlapSphere(position, radius, layerMask, results);
    return static_cast<int>(results.size());
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vec3& g) {
    if (PhysicsWorld* w = WorldFor("SetGravity")) w->SetGravity(g);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = WorldFor("SyncTransforms")) w->SyncTransforms();
}

}  // namespace engine
