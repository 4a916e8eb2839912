// This step's overlapping trigger pairs: the broadphase's pairs, swept
// triggers against the grid, and swept triggers against each other.
#include "engine/physics/internal/world_state.h"

#include <limits>

namespace engine {

using physics_detail::KeyLess;
using physics_detail::Touch;

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    int ia = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex();
    int ib = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex();
    return impl->Reports(impl->slots[static_cast<size_t>(ia)], impl->slots[static_cast<size_t>(ib)]);
}

PhysicsWorld::Impl::PairKey PhysicsWorld::Impl::MakeKey(int ia, int ib) const {
    const Slot* a = &slots[static_cast<size_t>(ia)];
    const Slot* b = &slots[static_cast<size_t>(ib)];
    if (b->order < a->order || (b->order == a->order && b->serial < a->serial)) {
        std::swap(a, b);
        std::swap(ia, ib);
    }
    return {a->order, b->order, a->serial, b->serial, ia, ib};
}

// A swept trigger against a tree collider: the trigger side of the rule
// always holds (a trigger on a body), so only the rest is checked.
void PhysicsWorld::Impl::CandidateFromGrid(const FastBox& f, const TreeBox& t) {
    ++stats.candidatePairs;
    if (t.go == f.go || (f.body >= 0 && f.body == t.body) || !LayersMeet(f.layer, t.layer)) return;
    if (!Touch(WorldShape::Capsule(f.p0, f.p1, f.radius), slots[static_cast<size_t>(t.slot)].shape)) return;
    cur.push_back(MakeKey(f.slot, t.slot));
}

void PhysicsWorld::Impl::Candidate(int ia, int ib) {
    ++stats.candidatePairs;
    const Slot& a = slots[static_cast<size_t>(ia)];
    const Slot& b = slots[static_cast<size_t>(ib)];
    if (!Reports(a, b)) return;
    if (!Touch(a.shape, b.shape)) return;
    cur.push_back(MakeKey(ia, ib));
}

void PhysicsWorld::Impl::FindOverlaps() {
    cur.clear();
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& p = pairs[i];
        int a = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex();
        int b = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex();
        Candidate(a, b);
    }
    if (fastLayers) {
        // Only tree colliders on layers the swept triggers meet, and within
        // the box around all of them, can pair with them.
        uint32_t reach = 0;
        for (int l = 0; l < 32; ++l)
            if ((fastLayers >> l) & 1u) reach |= matrix[l];
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        size_t queries = 0;
        for (const FastBox& f : fastBoxes) {
            if (f.slot < 0) continue;
            ++queries;
            lo = glm::min(lo, glm::min(f.p0, f.p1) - Vec3(f.radius));
            hi = glm::max(hi, glm::max(f.p0, f.p1) + Vec3(f.radius));
        }
        grid.Build(
            treeBoxes,
            [&](const TreeBox& t) {
                return ((reach >> t.layer) & 1u) && t.min.x <= hi.x && t.max.x >= lo.x && t.min.y <= hi.y &&
                       t.max.y >= lo.y && t.min.z <= hi.z && t.max.z >= lo.z;
            },
            queries);
        for (const FastBox& f : fastBoxes)
            if (f.slot >= 0) grid.Query(f, [&](const TreeBox& t) { CandidateFromGrid(f, t); });
    }
    // Swept triggers against each other, only for layers whose matrix lets them meet.
    uint32_t meeting = 0;
    for (int l = 0; l < 32; ++l)
        if (((fastLayers >> l) & 1u) && (matrix[l] & fastLayers)) meeting |= 1u << l;
    if (meeting) {
        sap.clear();
        for (int f : fastList) {
            const Slot& s = slots[static_cast<size_t>(f)];
            if (s.used && s.fast && ((meeting >> s.layer) & 1u)) sap.push_back({s.exact.min.x, f});
        }
        std::sort(sap.begin(), sap.end(), [](const SapEntry& a, const SapEntry& b) {
            return a.minX < b.minX || (a.minX == b.minX && a.slot < b.slot);
        });
        for (size_t i = 0; i < sap.size(); ++i) {
            const Aabb& ai = slots[static_cast<size_t>(sap[i].slot)].exact;
            for (size_t j = i + 1; j < sap.size() && sap[j].minX <= ai.max.x; ++j) {
                const Aabb& aj = slots[static_cast<size_t>(sap[j].slot)].exact;
                if (ai.Intersects(aj)) Candidate(sap[i].slot, sap[j].slot);
            }
        }
    }
    std::sort(cur.begin(), cur.end(), KeyLess);
}

}  // namespace engine
