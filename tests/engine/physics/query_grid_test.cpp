// The swept triggers' lookup grid against brute force: every tree box on a
// taken layer whose box meets the query's is found, and found once, whatever
// the layout and however many boxes share the grid's buckets.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine/physics/internal/query_grid.h"

namespace engine::physics_detail {
namespace {

bool BoxesMeet(const TreeBox& t, const Vec3& mn, const Vec3& mx) {
    return t.min.x <= mx.x && t.max.x >= mn.x && t.min.y <= mx.y && t.max.y >= mn.y && t.min.z <= mx.z &&
           t.max.z >= mn.z;
}

TreeBox Box(const Vec3& min, const Vec3& size, int slot, int layer = 0) {
    return {min, min + size, slot, layer, -1, nullptr};
}

FastBox Query(const Vec3& p0, const Vec3& p1, float radius) { return {p0, p1, radius, 0, 0, -1, nullptr}; }

// Queries the grid and compares with brute force; returns the number of
// queries that went wrong, reporting the first few.
// The grid takes the boxes on the given layers, as the world does; told of
// only a few queries, it tests every box instead of indexing them.
void Build(QueryGrid& grid, const std::vector<TreeBox>& boxes, uint32_t layers, size_t queries = 100000) {
    grid.Build(
        boxes, [layers](const TreeBox& t) { return ((layers >> t.layer) & 1u) != 0; }, queries);
}

int Check(QueryGrid& grid, const std::vector<TreeBox>& boxes, uint32_t layers, const FastBox& q) {
    std::map<int, int> found;
    grid.Query(q, [&](const TreeBox& t) { ++found[t.slot]; });
    const Vec3 mn = glm::min(q.p0, q.p1) - Vec3(q.radius);
    const Vec3 mx = glm::max(q.p0, q.p1) + Vec3(q.radius);
    std::map<int, int> expected;
    for (const TreeBox& t : boxes)
        if (t.slot >= 0 && ((layers >> t.layer) & 1u) && BoxesMeet(t, mn, mx)) expected[t.slot] = 1;
    if (found == expected) return 0;
    for (const auto& [slot, times] : found)
        ADD_FAILURE() << "query at (" << q.p0.x << ", " << q.p0.y << ", " << q.p0.z << ") to (" << q.p1.x << ", "
                      << q.p1.y << ", " << q.p1.z << ") met box " << slot << " " << times << " times, expected "
                      << (expected.count(slot) ? 1 : 0);
    for (const auto& [slot, times] : expected)
        if (!found.count(slot)) ADD_FAILURE() << "box " << slot << " was missed";
    return 1;
}

TEST(QueryGrid, ABoxOverManyCellsIsMetOnceFromEachOfItsCells) {
    // Small boxes keep the cells at their smallest (1 unit), so the large one
    // covers 4 x 4 x 4 cells, whose hashes share buckets now and then.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> offset(-40.0f, 40.0f);
    QueryGrid grid;
    int wrong = 0;
    for (int layout = 0; layout < 200 && wrong < 3; ++layout) {
        Vec3 base(offset(rng), offset(rng) * 0.1f, offset(rng));
        base = glm::floor(base) + Vec3(0.25f);
        std::vector<TreeBox> boxes = {Box(base, Vec3(3.5f), 0)};
        for (int i = 1; i < 8; ++i) boxes.push_back(Box(base + Vec3(static_cast<float>(i), 5.0f, 0.0f), Vec3(0.1f), i));
        Build(grid, boxes, ~0u);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                for (int z = 0; z < 4; ++z) {
                    Vec3 c = glm::floor(base) +
                             Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) + Vec3(0.5f);
                    wrong += Check(grid, boxes, ~0u, Query(c, c, 0.1f));
                }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(QueryGrid, RandomLayoutsMatchBruteForce) {
    struct Layout {
        const char* name;
        int boxes;
        float field;      // boxes lie within [-field, field]
        float maxSize;    // their edges up to this
        float maxSweep;   // queries move up to this far
        uint32_t layers;  // the layers the grid takes; boxes lie on layers 0 to 3
    };
    const Layout layouts[] = {
        {"one box", 1, 5.0f, 2.0f, 1.0f, ~0u},
        {"a few far apart", 5, 100.0f, 3.0f, 2.0f, ~0u},
        {"a level's worth", 50, 30.0f, 3.0f, 1.5f, ~0u},
        {"crowded", 200, 10.0f, 2.0f, 1.0f, ~0u},
        {"some too large to bucket", 40, 20.0f, 30.0f, 3.0f, ~0u},
        {"long sweeps", 30, 20.0f, 2.0f, 25.0f, ~0u},
        {"two layers of four taken", 80, 15.0f, 3.0f, 2.0f, 0b0101u},
        {"no layer taken", 20, 10.0f, 3.0f, 2.0f, 0u},
    };
    std::mt19937 rng(5);
    QueryGrid grid;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        std::uniform_real_distribution<float> at(-l.field, l.field);
        std::uniform_real_distribution<float> size(0.05f, l.maxSize);
        std::uniform_real_distribution<float> sweep(-l.maxSweep, l.maxSweep);
        int wrong = 0;
        for (int round = 0; round < 20 && wrong < 3; ++round) {
            std::vector<TreeBox> boxes;
            for (int i = 0; i < l.boxes; ++i) {
                boxes.push_back(Box({at(rng), at(rng), at(rng)}, {size(rng), size(rng), size(rng)}, i, i % 4));
                if (i % 7 == 3) boxes.back().slot = -1;  // dropped from the list: never found
            }
            for (size_t queries : {size_t{100000}, size_t{1}}) {  // indexed, then box by box
                Build(grid, boxes, l.layers, queries);
                for (int k = 0; k < 100; ++k) {
                    Vec3 p1(at(rng), at(rng), at(rng));
                    Vec3 p0 = k % 2 ? p1 : p1 - Vec3(sweep(rng), sweep(rng), sweep(rng));
                    wrong += Check(grid, boxes, l.layers, Query(p0, p1, 0.1f));
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(QueryGrid, AnEmptyGridFindsNothing) {
    QueryGrid grid;
    Build(grid, {}, ~0u);
    int found = 0;
    grid.Query(Query({0, 0, 0}, {0, 0, 0}, 1.0f), [&](const TreeBox&) { ++found; });
    grid.Query(Query({-5, 0, 0}, {5, 0, 0}, 1.0f), [&](const TreeBox&) { ++found; });
    EXPECT_EQ(found, 0);
}

}  // namespace
}  // namespace engine::physics_detail
