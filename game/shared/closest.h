#pragma once
// The one nearest-target rule: enemies run at the nearest copter, and the
// squad turns to the nearest boss, by straight-line distance.
#include <limits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

// The live entry of candidates whose object is nearest to from, or nullptr when
// none is live; of equally near ones, the first in the list.
template <class T>
T* ClosestTo(const engine::Vec3& from, const std::vector<engine::Ref<T>>& candidates) {
    T* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const engine::Ref<T>& r : candidates) {
        T* t = r.Get();
        if (!t) continue;
        const engine::Vec3 d = t->transform()->position() - from;
        const float sq = glm::dot(d, d);
        if (sq < best) {
            best = sq;
            closest = t;
        }
    }
    return closest;
}
