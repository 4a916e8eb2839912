// Restating an unchanged box leaves Bullet's tree broadphase exactly as its own
// setAabb would: the same stage lists in the same order, the same trees, the
// same pairs, step after step, while proxies move, stand, rest and wake.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/physics/internal/broadphase_restate.h"

namespace engine::physics_detail {
namespace {

struct Side {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase bp;
    std::vector<btBroadphaseProxy*> proxies;

    Side() { bp.m_deferedcollide = false; }  // as the physics world runs it
    ~Side() {
        for (btBroadphaseProxy* p : proxies) bp.destroyProxy(p, &dispatcher);
    }
    int IndexOf(const void* proxy) const {
        for (size_t i = 0; i < proxies.size(); ++i)
            if (proxies[i] == proxy) return static_cast<int>(i);
        return -1;
    }
    // The stage lists, the trees and the pairs, by proxy index.
    std::string Describe() const {
        std::string out;
        for (int s = 0; s <= btDbvtBroadphase::STAGECOUNT; ++s) {
            out += "stage " + std::to_string(s) + ":";
            for (btDbvtProxy* p = bp.m_stageRoots[s]; p; p = p->links[1]) out += " " + std::to_string(IndexOf(p));
            out += "\n";
        }
        for (int t = 0; t < 2; ++t) out += "tree " + std::to_string(t) + ": " + Tree(bp.m_sets[t].m_root) + "\n";
        const btBroadphasePairArray& pairs = bp.m_paircache->getOverlappingPairArray();
        out += "pairs:";
        for (int i = 0; i < pairs.size(); ++i)
            out +=
                " " + std::to_string(IndexOf(pairs[i].m_pProxy0)) + "-" + std::to_string(IndexOf(pairs[i].m_pProxy1));
        out += "\ncalls " + std::to_string(bp.m_updates_call) + " done " + std::to_string(bp.m_updates_done) + "\n";
        return out;
    }
    std::string Tree(const btDbvtNode* n) const {
        if (!n) return "-";
        const btVector3& a = n->volume.Mins();
        const btVector3& b = n->volume.Maxs();
        std::string box = "[" + std::to_string(a.x()) + " " + std::to_string(a.y()) + " " + std::to_string(a.z()) +
                          " " + std::to_string(b.x()) + " " + std::to_string(b.y()) + " " + std::to_string(b.z()) + "]";
        if (n->isleaf()) return std::to_string(IndexOf(n->data)) + box;
        return "(" + Tree(n->childs[0]) + " " + Tree(n->childs[1]) + ")" + box;
    }
};

TEST(BroadphaseRestate, LeavesTheBroadphaseAsSetAabbWould) {
    constexpr int kProxies = 16;
    Side told, restated;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(-6.0f, 6.0f);
    std::uniform_real_distribution<float> nudge(-0.3f, 0.3f);
    std::uniform_int_distribution<int> choice(0, 9);
    std::vector<btVector3> mins, maxs;
    for (int i = 0; i < kProxies; ++i) {
        btVector3 mn(at(rng), at(rng), at(rng));
        mins.push_back(mn);
        maxs.push_back(mn + btVector3(1, 1, 1));
        for (Side* s : {&told, &restated})
            s->proxies.push_back(
                s->bp.createProxy(mins[i], maxs[i], BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &s->dispatcher));
    }
    bool rested = false;
    for (int step = 0; step < 300; ++step) {
        for (int i = 0; i < kProxies; ++i) {
            int c = choice(rng);
            // Some proxies stand still told (most), some move or jump, some go
            // untold long enough to rest in the other tree, then are told again.
            bool quiet = (i % 4 == 3) && (step / 20) % 2 == 1;
            if (quiet) continue;
            if (c == 0) {
                btVector3 d(nudge(rng), nudge(rng), nudge(rng));
                mins[i] += d;
                maxs[i] += d;
            } else if (c == 1) {
                btVector3 jump(at(rng), at(rng), at(rng));
                maxs[i] = jump + (maxs[i] - mins[i]);
                mins[i] = jump;
            }
            told.bp.setAabb(told.proxies[i], mins[i], maxs[i], &told.dispatcher);
            RestateAabb(restated.bp, restated.proxies[i], mins[i], maxs[i], &restated.dispatcher);
        }
        for (Side* s : {&told, &restated}) s->bp.calculateOverlappingPairs(&s->dispatcher);
        ASSERT_EQ(told.Describe(), restated.Describe()) << "after step " << step;
        rested = rested || told.bp.m_sets[1].m_leaves > 0;
    }
    // The run went through every case: proxies rested and woke, pairs were found.
    EXPECT_TRUE(rested);
    EXPECT_GT(told.bp.m_paircache->getNumOverlappingPairs(), 0);
}

}  // namespace
}  // namespace engine::physics_detail
