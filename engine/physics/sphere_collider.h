#pragma once
// SphereCollider: a sphere around center (object space). The radius scales by
// the largest axis of the object's lossy scale.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}

    Vec3 center{0, 0, 0};
    float radius = 0.5f;

    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("radius", radius);
        v("isTrigger", isTrigger);
    }
};

}  // namespace engine
