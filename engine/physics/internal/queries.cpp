// Queries of the world between steps.
#include "engine/physics/internal/world_state.h"

#include <cmath>

#include "engine/physics/collider.h"

namespace engine {

using physics_detail::BoundsOf;
using physics_detail::Bt;
using physics_detail::Touch;

namespace {

struct CollectQuery : btBroadphaseAabbCallback {
    std::vector<int>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
};

}  // namespace

// Gathers candidate slots from the broadphase and from the fast and loose lists, then tests each
// against its current shape.
void PhysicsWorld::Impl::OverlapSphere(const Vec3& centre, float radius, int32_t mask,
                                       std::vector<Collider*>& results) {
    results.clear();
    // A negative radius works like its positive value.
    WorldShape q = WorldShape::Sphere(centre, std::fabs(radius));
    Aabb qa = BoundsOf(q);
    queryScratch.clear();
    CollectQuery cq;
    cq.out = &queryScratch;
    broadphase.aabbTest(Bt(qa.min), Bt(qa.max), cq);
    // Entries can outlive their flag, so used and fast are checked again; the loose list can also
    // hold negative entries.
    for (int f : fastList)
        if (slots[static_cast<size_t>(f)].used && slots[static_cast<size_t>(f)].fast) queryScratch.push_back(f);
    for (int l : looseList)
        if (l >= 0 && slots[static_cast<size_t>(l)].used && slots[static_cast<size_t>(l)].loose)
            queryScratch.push_back(l);
    // A slot may arrive from more than one source, and sorting lets unique drop the repeats: 4, 2,
    // 4 becomes 2, 4.
    std::sort(queryScratch.begin(), queryScratch.end());
    queryScratch.erase(std::unique(queryScratch.begin(), queryScratch.end()), queryScratch.end());
    resultScratch.clear();
    uint32_t m = static_cast<uint32_t>(mask);
    for (int idx : queryScratch) {
        const Slot& s = slots[static_cast<size_t>(idx)];
        // One mask bit per layer: mask 5 lets layers 0 and 2 through.
        if (!s.used || !((m >> s.layer) & 1u)) continue;
        WorldShape shape = CurrentShape(s);
        // Listed slots had no box test yet, so the cheap one runs before the exact one.
        if (!BoundsOf(shape).Intersects(qa) || !Touch(q, shape)) continue;
        resultScratch.emplace_back(s.order, s.c);
    }
    // Sorting by order keeps the results independent of how the candidates were found.
    std::sort(resultScratch.begin(), resultScratch.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : resultScratch) results.push_back(r.second);
}

}  // namespace engine
