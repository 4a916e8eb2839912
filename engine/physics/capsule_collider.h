#pragma once
// CapsuleCollider: a capsule around center along the object's axis direction
// (0 = x, 1 = y, 2 = z). height is the full length including both caps; a
// height below 2 x radius gives a sphere. The height scales with the lossy
// scale on that axis, the radius with the larger of the other two.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}

    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1;

    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
        v("isTrigger", isTrigger);
    }
};

}  // namespace engine
