#pragma once
// QueryGrid: the colliders in the broadphase tree, bucketed by cell so the many
// small swept triggers can look up what they touch. Walking the tree for each
// of them costs more than the rest of the step; the grid is rebuilt each step
// over the (few) tree colliders instead. Solid contacts look up their
// neighbours the same way.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class GameObject;

namespace physics_detail {

// What the swept-trigger pass needs, packed: the box, the round shape and what
// the reporting rule looks at. slot -1: dropped from the list.
struct FastBox {
    Vec3 p0, p1;  // the swept segment; the box is rebuilt from it
    float radius;
    int slot, layer, body;
    const GameObject* go;
};
struct TreeBox {
    Vec3 min, max;
    int slot, layer, body;
    const GameObject* go;
};

class QueryGrid {
public:
    // Takes the listed boxes that keep(box) accepts, for about `queries` queries.
    template <class Keep>
    void Build(const std::vector<TreeBox>& boxes, Keep&& keep, size_t queries = kLinearTests + 1) {
        entries_.clear();
        for (const TreeBox& t : boxes)
            if (t.slot >= 0 && keep(t)) entries_.push_back(t);
        // A few queries over a few boxes: testing every box costs less than
        // indexing them (and finds the same ones).
        linear_ = queries * entries_.size() <= kLinearTests;
        if (!linear_) Index();
    }
    // Calls found(entry) for every tree box whose box overlaps the swept
    // trigger's, each once.
    template <class F>
    void Query(const FastBox& f, F&& found);

private:
    // Buckets follow the number of stored cells: clearing and summing a fixed
    // large table each step cost more than the few boxes in it.
    static constexpr uint32_t kMinBuckets = 16;
    static constexpr int kMaxCells = 64;  // larger boxes go on a list every query checks
    static constexpr size_t kLinearTests = 512;
    using Entry = TreeBox;
    struct Placed {
        uint32_t bucket;
        int entry;
    };
    struct Cells6 {
        int r[6];
    };

    void Index();
    uint32_t Hash(int x, int y, int z) const {
        return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                static_cast<uint32_t>(z) * 83492791u) &
               mask_;
    }
    // std::floor is a library call on the baseline instruction set; this is not.
    static int Floor(float v) {
        v = std::clamp(v, -1e9f, 1e9f);
        int i = static_cast<int>(v);
        return v < static_cast<float>(i) ? i - 1 : i;
    }
    void Range(const Vec3& mn, const Vec3& mx, int r[6]) const {
        r[0] = Floor(mn.x * inv_);
        r[1] = Floor(mn.y * inv_);
        r[2] = Floor(mn.z * inv_);
        r[3] = Floor(mx.x * inv_);
        r[4] = Floor(mx.y * inv_);
        r[5] = Floor(mx.z * inv_);
    }
    static long long Cells(const int r[6]) {
        return static_cast<long long>(r[3] - r[0] + 1) * (r[4] - r[1] + 1) * (r[5] - r[2] + 1);
    }
    template <class F>
    void EachCell(const int r[6], F&& f) const {
        for (int x = r[0]; x <= r[3]; ++x)
            for (int y = r[1]; y <= r[4]; ++y)
                for (int z = r[2]; z <= r[5]; ++z) f(Hash(x, y, z));
    }
    static bool Overlaps(const Entry& e, const Vec3& mn, const Vec3& mx) {
        return e.min.x <= mx.x && e.max.x >= mn.x && e.min.y <= mx.y && e.max.y >= mn.y && e.min.z <= mx.z &&
               e.max.z >= mn.z;
    }

    std::vector<Entry> entries_;
    std::vector<int> big_;
    std::vector<uint32_t> start_;  // bucket b's entries: items_[start_[b]] up to items_[start_[b + 1]]
    std::vector<int> lastIn_;      // the entry put last in each bucket, while building
    std::vector<Cells6> ranges_;   // each entry's cells, while building
    std::vector<Placed> placed_;
    std::vector<int> items_;
    std::vector<uint32_t> seen_;
    uint32_t query_ = 0;
    uint32_t mask_ = 0;
    float cell_ = 2.0f, inv_ = 0.5f;
    bool linear_ = false;  // not indexed: every query tests every entry
};

template <class F>
void QueryGrid::Query(const FastBox& f, F&& found) {
    const Vec3 mn = glm::min(f.p0, f.p1) - Vec3(f.radius);
    const Vec3 mx = glm::max(f.p0, f.p1) + Vec3(f.radius);
    if (entries_.empty()) return;
    if (linear_) {
        for (const Entry& e : entries_)
            if (Overlaps(e, mn, mx)) found(e);
        return;
    }
    int r[6];
    Range(mn, mx, r);
    if (r[0] == r[3] && r[1] == r[4] && r[2] == r[5]) {  // one cell: a bucket holds an entry once
        uint32_t h = Hash(r[0], r[1], r[2]);
        for (uint32_t k = start_[h]; k < start_[h + 1]; ++k) {
            const Entry& e = entries_[static_cast<size_t>(items_[k])];
            if (Overlaps(e, mn, mx)) found(e);
        }
        for (int e : big_)
            if (Overlaps(entries_[static_cast<size_t>(e)], mn, mx)) found(entries_[static_cast<size_t>(e)]);
        return;
    }
    ++query_;
    if (Cells(r) > kMaxCells) {
        for (const Entry& e : entries_)
            if (Overlaps(e, mn, mx)) found(e);
        return;
    }
    EachCell(r, [&](uint32_t h) {
        for (uint32_t k = start_[h]; k < start_[h + 1]; ++k) {
            int e = items_[k];
            if (seen_[static_cast<size_t>(e)] == query_) continue;  // met in another cell already
            seen_[static_cast<size_t>(e)] = query_;
            if (Overlaps(entries_[static_cast<size_t>(e)], mn, mx)) found(entries_[static_cast<size_t>(e)]);
        }
    });
    for (int e : big_)
        if (Overlaps(entries_[static_cast<size_t>(e)], mn, mx)) found(entries_[static_cast<size_t>(e)]);
}

}  // namespace physics_detail
}  // namespace engine
