#pragma once
// Physics: queries and settings of the current physics world, as game code
// spells them. Queries see colliders where the last physics step (or their
// switch-on) left them; SyncTransforms() brings them up to date first.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr int32_t kAllLayers = -1;

    // Every collider, triggers included, whose shape touches the sphere (touching
    // counts) and whose layer is in layerMask, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vec3& position, float radius, int32_t layerMask = kAllLayers);
    // The same into results (cleared first, capacity kept); returns the count.
    static int OverlapSphereNonAlloc(const Vec3& position, float radius, std::vector<Collider*>& results,
                                     int32_t layerMask = kAllLayers);

    // Default (0, -9.81, 0).
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    // Takes every collider's placement from its transform now.
    static void SyncTransforms();
};

}  // namespace engine
