/*
 * Builds meshes in memory and checks their geometry against numbers worked out by hand from the
 * sizes asked for. One parameterised body runs over a table of primitive shapes; the tests after
 * it cover joining parts under a transform, recomputing normals, validation and the empty mesh.
 * WellFormed, from the shared mesh helpers, is asserted before indices are followed in the looping
 * checks, since it rejects arrays that disagree and triangles wound against their normals.
 */
#include "engine/render/cpu/mesh_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>

#include "mesh_test_util.h"
#include "tests/support/vec_near.h"

namespace engine {
namespace {

using testing_mesh::WellFormed;

const glm::vec4 kRed(1, 0, 0, 1);

// One row of the shape table. The mesh is held as a function, so it is built inside the running
// test and not while the tests are being registered.
struct PrimitiveCase {
    const char* name;
    std::function<MeshData()> make;
    glm::vec3 min, max;
    std::size_t triangles;
    bool convex;  // every face should point away from the centre of the bounds
};
// GoogleTest finds this through the argument's namespace, so it must stay beside the struct; a
// failure then shows the shape's name instead of raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsWellFormedWithExpectedBoundsAndFaces) {
    const PrimitiveCase& c = GetParam();
    MeshData m = c.make();
    ASSERT_TRUE(WellFormed(m));
    // Counts follow from the segments: the 8-sided cylinder has 8 * 2 side triangles and two caps
    // of 8, 32 in all; the 4 by 4 ring has 16 patches of two, also 32.
    EXPECT_EQ(m.TriangleCount(), c.triangles);
    Bounds b = m.ComputeBounds();
    EXPECT_TRUE(VecNear(b.min, c.min, 1e-3f));
    EXPECT_TRUE(VecNear(b.max, c.max, 1e-3f));
    // Ring, plane, quad and disc are left out: the inside of a ring faces its centre, and a flat
    // shape has its centre in its own plane, where the dot product is 0 and not above it.
    if (c.convex) {
        const glm::vec3 centre = b.Center();
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            glm::vec3 centroid =
                (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.0f;
            EXPECT_GT(glm::dot(m.normals[m.indices[t]], centroid - centre), 0.0f) << "triangle " << t / 3;
        }
    }
    for (const auto& col : m.colors) EXPECT_EQ(col, kRed);
}

// Triangle counts: flat shading emits one triangle per face piece, so these are exact.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"Box",
                      [] {
                          // The size is the full extent, centred on the origin, so 2, 4, 6 gives
                          // bounds of 1, 2, 3 each way. Six faces of two triangles make 12.
                          return MeshBuilder::Box({2, 4, 6}, kRed);
                      },
                      {-1, -2, -3},
                      {1, 2, 3},
                      12,
                      true},
        PrimitiveCase{
            "Cylinder", [] { return MeshBuilder::Cylinder(1, 2, 8, kRed); }, {-1, -1, -1}, {1, 1, 1}, 32, true},
        PrimitiveCase{"Cone", [] { return MeshBuilder::Cone(1, 2, 4, kRed); }, {-1, -1, -1}, {1, 1, 1}, 8, true},
        PrimitiveCase{"Sphere", [] { return MeshBuilder::Sphere(1, 4, 2, kRed); }, {-1, -1, -1}, {1, 1, 1}, 8, true},
        PrimitiveCase{"Hexagon",
                      [] { return MeshBuilder::HexagonPrism(1, 0.5f, kRed); },
                      {-1, -0.25f, -0.866f},
                      {1, 0.25f, 0.866f},
                      24,
                      true},
        PrimitiveCase{"Ring",
                      [] { return MeshBuilder::Ring(1, 0.25f, 4, 4, kRed); },
                      {-1.25f, -0.25f, -1.25f},
                      {1.25f, 0.25f, 1.25f},
                      32,
                      false},
        PrimitiveCase{"Plane",
                      [] {
                          // The two sizes run along x and z, leaving the plane flat at y = 0.
                          return MeshBuilder::Plane({2, 4}, kRed);
                      },
                      {-1, 0, -2},
                      {1, 0, 2},
                      2,
                      false},
        PrimitiveCase{"Quad",
                      [] {
                          // Here the sizes run along x and y, so the quad stands upright at z = 0.
                          return MeshBuilder::Quad({2, 4}, kRed);
                      },
                      {-1, -2, 0},
                      {1, 2, 0},
                      2,
                      false},
        PrimitiveCase{"Disc", [] { return MeshBuilder::Disc(1, 4, kRed, kRed); }, {-1, 0, -1}, {1, 0, 1}, 4, false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Each loop runs over a data member of a temporary mesh, which keeps the whole mesh alive until
// the loop ends.
TEST(MeshBuilderTest, FlatShapesFaceTheDocumentedWay) {
    for (const auto& n : MeshBuilder::Plane({1, 1}, kRed).normals) EXPECT_TRUE(VecNear(n, {0, 1, 0}));
    for (const auto& n : MeshBuilder::Disc(1, 6, kRed, kRed).normals) EXPECT_TRUE(VecNear(n, {0, 1, 0}));
    for (const auto& n : MeshBuilder::Quad({1, 1}, kRed).normals) EXPECT_TRUE(VecNear(n, {0, 0, -1}));
}

TEST(MeshBuilderTest, SegmentCountsBelowThreeAreRaised) {
    EXPECT_EQ(MeshBuilder::Cylinder(1, 1, 0, kRed).TriangleCount(),
              MeshBuilder::Cylinder(1, 1, 3, kRed).TriangleCount());
    EXPECT_TRUE(WellFormed(MeshBuilder::Sphere(1, 1, 1, kRed)));
}

TEST(MeshBuilderTest, AppendTransformsOffsetsIndicesAndKeepsColours) {
    MeshData into = MeshBuilder::Box({1, 1, 1}, kRed);
    // Taken before Append grows the mesh, as this is the offset the part's indices must get. The
    // first box fills 12 * 3 = 36 indices, so entry 36 is the first one of the part.
    const std::size_t before = into.VertexCount();
    MeshData part = MeshBuilder::Box({1, 1, 1}, glm::vec4(0, 1, 0, 1));
    // The unit box becomes 2 wide, and turned 45 degrees about y its corners reach sqrt(2) from
    // its centre, hence the largest x of about 11.414.
    MeshBuilder::Append(into, part, MeshBuilder::Trs({10, 0, 0}, {0, 45, 0}, {2, 2, 2}));
    ASSERT_TRUE(WellFormed(into));
    EXPECT_EQ(into.VertexCount(), before + part.VertexCount());
    // The second box's first index must point at its own vertices, not the first box's.
    EXPECT_EQ(into.indices[36], before + part.indices[0]);
    Bounds b = into.ComputeBounds();
    EXPECT_NEAR(b.max.x, 10.0f + std::sqrt(2.0f), 1e-3f);
    EXPECT_EQ(into.colors.back(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(into.colors.front(), kRed);
}

TEST(MeshBuilderTest, AppendWithColourRepaintsOnlyThePart) {
    MeshData into = MeshBuilder::Box({1, 1, 1}, kRed);
    // Both boxes start out red and the transform is the identity, so blue at the back can come
    // only from the colour argument.
    MeshBuilder::Append(into, MeshBuilder::Box({1, 1, 1}, kRed), glm::mat4(1.0f), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(into.colors.front(), kRed);
    EXPECT_EQ(into.colors.back(), glm::vec4(0, 0, 1, 1));
}

// A mirror (negative determinant) reverses the winding, so Append has to turn the triangles round.
// Under uneven scale normals need the inverse transpose: with (4, 1, 0.25), a normal along (1, 0,
// 1) must become (0.25, 0, 4) before normalising, not (4, 0, 0.25).
TEST(MeshBuilderTest, NonUniformAndMirroredTransformsKeepFacesOutward) {
    const glm::mat4 cases[] = {
        glm::scale(glm::mat4(1.0f), {4, 1, 0.25f}),
        glm::scale(glm::mat4(1.0f), {-1, 1, 1}),
        MeshBuilder::Trs({1, 2, 3}, {30, 60, 90}, {-2, 1, 3}),
    };
    for (const glm::mat4& t : cases) {
        MeshData m;
        MeshBuilder::Append(m, MeshBuilder::Sphere(1, 6, 4, kRed), t);
        ASSERT_TRUE(WellFormed(m));
        const glm::vec3 centre = m.ComputeBounds().Center();
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            glm::vec3 p = m.positions[m.indices[i]];
            EXPECT_GT(glm::dot(m.normals[m.indices[i]], p - centre), 0.0f);
        }
    }
}

// A welded quad: two triangles sharing an edge, as a deformer might leave it.
MeshData WeldedTent() {
    MeshData m;
    m.positions = {{-1, 0, 0}, {0, 1, -1}, {0, 1, 1}, {1, 0, 0}};
    // Zero normals cannot pass by accident: the values tested later must come from
    // RecalculateNormals.
    m.normals.assign(4, glm::vec3(0));
    m.colors.assign(4, kRed);
    // Vertices 1 and 2 form the ridge and are used by both faces. The cross product of 0, 2, 1 is
    // (-2, 2, 0) and that of 3, 1, 2 is (2, 2, 0), so both slopes face up and outward.
    m.indices = {0, 2, 1, 3, 1, 2};
    return m;
}

TEST(MeshDataTest, FlatNormalsUnweldAndFollowEachFace) {
    MeshData m = WeldedTent();
    m.RecalculateNormals(NormalMode::Flat);
    ASSERT_TRUE(WellFormed(m));
    // Each ridge vertex needs a different normal per face, so 4 shared vertices become 2 * 3. The
    // colours must be copied along, which the last entry checks.
    EXPECT_EQ(m.VertexCount(), 6u);
    EXPECT_TRUE(VecNear(m.normals[0], glm::normalize(glm::vec3(-1, 1, 0))));
    EXPECT_TRUE(VecNear(m.normals[3], glm::normalize(glm::vec3(1, 1, 0))));
    EXPECT_EQ(m.colors[5], kRed);
}

TEST(MeshDataTest, SmoothNormalsAverageSharedVertices) {
    MeshData m = WeldedTent();
    m.RecalculateNormals(NormalMode::Smooth);
    ASSERT_TRUE(m.Validate());
    EXPECT_EQ(m.VertexCount(), 4u);
    // (-1, 1, 0) and (1, 1, 0) add up to (0, 2, 0), which normalises to straight up. The base
    // vertices belong to one face each and keep its slope.
    EXPECT_TRUE(VecNear(m.normals[1], {0, 1, 0}));  // on the ridge: both faces count equally
    EXPECT_TRUE(VecNear(m.normals[0], glm::normalize(glm::vec3(-1, 1, 0))));
}

TEST(MeshDataTest, ValidateNamesTheBrokenArray) {
    struct Case {
        std::function<void(MeshData&)> breakIt;
        const char* word;
    };
    // Each entry does a single kind of damage, so the message can be tied to it. The last one adds
    // a valid vertex number: 37 indices are wrong only because they do not divide by three.
    const Case cases[] = {
        {[](MeshData& m) { m.indices[4] = 99; }, "indices[4]"},
        {[](MeshData& m) { m.normals.pop_back(); }, "normals"},
        {[](MeshData& m) { m.colors.push_back(kRed); }, "colors"},
        {[](MeshData& m) { m.indices.push_back(0); }, "whole number"},
    };
    for (const Case& c : cases) {
        MeshData m = MeshBuilder::Box({1, 1, 1}, kRed);
        c.breakIt(m);
        std::string why;
        EXPECT_FALSE(m.Validate(&why));
        EXPECT_NE(why.find(c.word), std::string::npos) << why;
    }
}

TEST(MeshDataTest, EmptyMeshHasZeroBoundsAndNoTranslucency) {
    MeshData m;
    Bounds b = m.ComputeBounds();
    EXPECT_EQ(b.min, glm::vec3(0));
    EXPECT_EQ(b.max, glm::vec3(0));
    EXPECT_FALSE(m.HasTranslucency());
    m = MeshBuilder::Box({1, 1, 1}, kRed);
    // One vertex below full alpha is enough to make the whole mesh count as translucent.
    m.colors[7].a = 0.5f;
    EXPECT_TRUE(m.HasTranslucency());
}

}  // namespace
}  // namespace engine
