/*
 * Checks the generated toy models by their geometry and colours, without drawing anything. One
 * parameterised test runs over a table of models and checks that each mesh is well formed, has
 * some size and rests where its anchor says. The separate tests below cover what one model must
 * keep to, such as the order of the copter ranks, the height of the finish strip or the fade of
 * the shadow. Most sizes are taken from bounding boxes, so they speak of a model's extent and not
 * of its exact shape.
 */
#include "game/art/toy_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>

#include "tests/engine/render/cpu/mesh_test_util.h"

namespace engine {
namespace {

using testing_mesh::WellFormed;

struct ModelCase {
    const char* name;
    std::function<MeshData()> make;
    // Where the documented resting point is: feet or bottom on y = 0 (Bottom),
    // top face on y = 0 (Top) or centred (Centre).
    enum Anchor { Bottom, Top, Centre } anchor;
};
// GoogleTest finds this by argument lookup and uses it to print the parameter, so a failure names
// the model instead of dumping the struct's bytes.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ToyModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ToyModelTest, IsWellFormedAndAnchoredAsDocumented) {
    MeshData m = GetParam().make();
    // Asserted first, since the bounds below mean little for a broken mesh.
    ASSERT_TRUE(WellFormed(m));
    Bounds b = m.ComputeBounds();
    // Catches a model that is empty or collapsed to a point, which could otherwise pass the anchor
    // check: a box of no size at the origin is both on the ground and centred.
    EXPECT_GT(glm::length(b.Size()), 0.1f);
    switch (GetParam().anchor) {
        case ModelCase::Bottom: EXPECT_NEAR(b.min.y, 0.0f, 1e-3f); break;
        case ModelCase::Top: EXPECT_NEAR(b.max.y, 0.0f, 1e-3f); break;
        // The multiplication keeps only the x part of the centre, so a centre of (0.04, 0.3, 0)
        // passes and one of (0.06, 0, 0) does not.
        case ModelCase::Centre: EXPECT_LT(glm::length(b.Center() * glm::vec3(1, 0, 0)), 0.05f); break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, ToyModelTest,
    ::testing::Values(ModelCase{"Enemy", [] { return ToyModels::Enemy(); }, ModelCase::Bottom},
                      ModelCase{"Boss", [] { return ToyModels::Boss(); }, ModelCase::Bottom},
                      ModelCase{"BossEnemy", [] { return ToyModels::BossEnemy(); }, ModelCase::Bottom},
                      ModelCase{"FinishLine", [] { return ToyModels::FinishLine(8); }, ModelCase::Bottom},
                      ModelCase{"Arena", [] { return ToyModels::Arena(6); }, ModelCase::Bottom},
                      ModelCase{"BaseFence",
                                [] {
                                    return ToyModels::BaseFence({42, 42});
                                },
                                ModelCase::Bottom},
                      ModelCase{"GatePanel",
                                [] {
                                    return ToyModels::GatePanel({2, 3}, {0, 0.5f, 1, 0.4f});
                                },
                                ModelCase::Bottom},
                      ModelCase{"GateFrame",
                                [] {
                                    return ToyModels::GateFrame({2, 3});
                                },
                                ModelCase::Bottom},
                      ModelCase{"Obstacle",
                                [] {
                                    return ToyModels::Obstacle({3, 1, 0.5f});
                                },
                                ModelCase::Bottom},
                      ModelCase{"Barrel", [] { return ToyModels::Barrel(); }, ModelCase::Bottom},
                      ModelCase{"Coin", [] { return ToyModels::Coin(); }, ModelCase::Centre},
                      ModelCase{"HexTile",
                                [] {
                                    return ToyModels::HexTile({0.5f, 0.8f, 0.4f, 1});
                                },
                                ModelCase::Top},
                      ModelCase{"Building0", [] { return ToyModels::Building(0); }, ModelCase::Bottom},
                      ModelCase{"Building3", [] { return ToyModels::Building(3); }, ModelCase::Bottom},
                      ModelCase{"Tree0", [] { return ToyModels::Tree(0); }, ModelCase::Bottom},
                      ModelCase{"Tree2", [] { return ToyModels::Tree(2); }, ModelCase::Bottom},
                      ModelCase{"Bullet", [] { return ToyModels::Bullet(); }, ModelCase::Centre},
                      ModelCase{"BlobShadow", [] { return ToyModels::BlobShadow(); }, ModelCase::Bottom},
                      ModelCase{"Copter0", [] { return ToyModels::Copter(0); }, ModelCase::Centre},
                      ModelCase{"Copter7", [] { return ToyModels::Copter(7); }, ModelCase::Centre},
                      ModelCase{"Rotor0", [] { return ToyModels::Rotor(0); }, ModelCase::Centre}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The volume of the bounding box, not of the solid: a thin part that sticks out counts with all
// the space around it.
float Volume(const MeshData& m) {
    glm::vec3 s = m.ComputeBounds().Size();
    return s.x * s.y * s.z;
}

TEST(ToyModelsTest, EachCopterRankIsBiggerAndColouredDifferently) {
    // A set drops duplicates, so two ranks that share a colour leave it smaller than the number of
    // ranks. Alpha is left out, as a difference there alone would not tell ranks apart.
    std::set<std::tuple<float, float, float>> colours;
    for (int rank = 0; rank < ToyModels::kCopterRanks; ++rank) {
        MeshData m = ToyModels::Copter(rank);
        glm::vec4 c = ToyModels::RankColor(rank);
        colours.insert({c.r, c.g, c.b});
        // Rank 0 has no rank below it to compare with. The box must grow strictly with each rank,
        // while the triangle count may stay the same.
        if (rank > 0) {
            MeshData prev = ToyModels::Copter(rank - 1);
            EXPECT_GT(Volume(m), Volume(prev)) << "rank " << rank;
            EXPECT_GE(m.TriangleCount(), prev.TriangleCount()) << "rank " << rank;
        }
    }
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(ToyModels::kCopterRanks));
    // The hull is painted with its rank colour.
    const MeshData c3 = ToyModels::Copter(3);
    EXPECT_EQ(c3.colors.front(), ToyModels::RankColor(3));
}

TEST(ToyModelsTest, RanksOutsideTheTableClampToTheEnds) {
    // The vertex positions are compared in full, so -4 must build exactly the mesh of rank 0 and
    // 99 exactly that of rank 7.
    EXPECT_EQ(ToyModels::Copter(-4).positions, ToyModels::Copter(0).positions);
    EXPECT_EQ(ToyModels::Copter(99).positions, ToyModels::Copter(7).positions);
}

TEST(ToyModelsTest, RotorGrowsBladesWithRankAndSitsAboveTheHull) {
    EXPECT_GT(ToyModels::Rotor(7).TriangleCount(), ToyModels::Rotor(0).TriangleCount());
    for (int rank : {0, 4, 7}) {
        Bounds hull = ToyModels::Copter(rank).ComputeBounds();
        glm::vec3 mount = ToyModels::RotorMount(rank);
        EXPECT_GT(mount.y, 0.0f);
        EXPECT_LE(mount.y, hull.max.y + 0.05f);  // on the mast, not floating above it
        const glm::vec3 span = ToyModels::Rotor(rank).ComputeBounds().Size();
        // The longer of the two horizontal sides is used, because the blades may point along
        // either axis.
        EXPECT_GT(std::max(span.x, span.z), hull.Size().x);  // wider than the body, pods included
    }
}

TEST(ToyModelsTest, FinishStripLiesClearOfTheRoadDeckAndItsDashes) {
    // The road's deck is at 0 and its dashes 0.015 above it; a strip face near
    // either fights it in the depth buffer at the finish's distance.
    const MeshData m = ToyModels::FinishLine(8);
    int stripVertices = 0;
    for (const glm::vec3& p : m.positions) {
        if (std::fabs(p.z) < 0.15f) continue;  // posts and banner stand at z = 0
        ++stripVertices;
        // The limit leaves 0.02 between the dashes, at 0.015, and the lowest strip face.
        EXPECT_GE(p.y, 0.035f) << "a strip face at y " << p.y;
    }
    // If the strip were missing or lay wholly within the skipped band around z = 0, the loop would
    // check nothing and pass; the count rules that out.
    EXPECT_GT(stripVertices, 0);
}

// Eight times the box is what doubling all three sides gives.
TEST(ToyModelsTest, BossDwarfsTheEnemy) { EXPECT_GT(Volume(ToyModels::Boss()), 8.0f * Volume(ToyModels::Enemy())); }

TEST(ToyModelsTest, GatePanelTakesTheCallersColourAndTheFrameStaysOpaque) {
    const glm::vec4 c(0.1f, 0.9f, 0.2f, 0.35f);
    MeshData panel = ToyModels::GatePanel({2, 3}, c);
    for (const auto& col : panel.colors) EXPECT_EQ(col, c);
    EXPECT_TRUE(panel.HasTranslucency());
    EXPECT_FALSE(ToyModels::GateFrame({2, 3}).HasTranslucency());
    EXPECT_NEAR(panel.ComputeBounds().Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(panel.ComputeBounds().Size().y, 3.0f, 1e-4f);
    // Bands up the height for a bend to act on, every face pointing out of the slab.
    std::set<int> heights;
    for (std::size_t i = 0; i < panel.positions.size(); ++i) {
        // The panel stands on y = 0 and is 3 high, so taking 1.5 off measures each vertex from the
        // middle of the slab.
        const glm::vec3 p = panel.positions[i] - glm::vec3(0, 1.5f, 0);
        // Heights are counted in whole hundredths, so rounding differences do not make one row
        // look like two: 0.4999 and 0.5001 both become 50.
        heights.insert(static_cast<int>(std::lround(panel.positions[i].y * 100)));
        const glm::vec3& n = panel.normals[i];
        // On the two large faces only the z side counts. The slab is so thin that x and y would
        // outweigh it: at (1, 0, 0.02) a normal of about (-0.1, 0, 0.99) faces outward, yet its
        // product with the whole offset is about -0.08. Elsewhere the direction from the middle is
        // used.
        const glm::vec3 outward = std::fabs(p.z) > 0.019f && std::fabs(n.z) > 0.5f ? glm::vec3(0, 0, p.z) : p;
        EXPECT_GT(glm::dot(n, outward), 0.0f) << "vertex " << i;
    }
    // Seven different heights are the edges of at least six bands.
    EXPECT_GE(heights.size(), 7u);
}

TEST(ToyModelsTest, BlobShadowFadesToClearAtTheRim) {
    MeshData m = ToyModels::BlobShadow();
    // Each starts at the far end of the range, so the first colour read can replace it. A mesh
    // without colours would leave the maximum at 0 and fail below.
    float maxAlpha = 0, minAlpha = 1;
    for (const auto& c : m.colors) {
        maxAlpha = std::max(maxAlpha, c.a);
        minAlpha = std::min(minAlpha, c.a);
        EXPECT_EQ(glm::vec3(c), glm::vec3(0));
    }
    EXPECT_GT(maxAlpha, 0.2f);
    // Exactly zero, since even a faint alpha at the rim would show the edge of the disc.
    EXPECT_EQ(minAlpha, 0.0f);
}

TEST(ToyModelsTest, BulletPointsAlongZ) {
    glm::vec3 s = ToyModels::Bullet().ComputeBounds().Size();
    // Measured against both other sides, so a flat, wide shape does not pass as pointing along z.
    EXPECT_GT(s.z, 2.0f * s.x);
    EXPECT_GT(s.z, 2.0f * s.y);
}

}  // namespace
}  // namespace engine
