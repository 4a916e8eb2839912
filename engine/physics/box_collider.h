#pragma once
// BoxCollider: a box of size (full edge lengths) around center, in object
// space, turned with the object and scaled by its lossy scale per axis.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}

    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("size", size);
        v("isTrigger", isTrigger);
    }
};

}  // namespace engine
