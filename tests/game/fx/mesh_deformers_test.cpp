// The two deformers that reshape their own object's mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/render_types.h"
#include "engine/testing/test_world.h"
#include "game/fx/curve_shape_deformer.h"
#include "game/fx/fx_types.h"
#include "game/fx/simple_blend_shape.h"

using namespace engine;

namespace {

// A strip of vertices at the given heights, two triangles between each pair
// of rows; x and z mark each vertex so moved coordinates show.
MeshData Column(const std::vector<float>& heights) {
    MeshData m;
    // Row i becomes vertex 2i on the left and 2i + 1 on the right, which is how the tests choose
    // their indices: v[4] is the left end of the third row.
    for (size_t i = 0; i < heights.size(); ++i) {
        m.positions.push_back({0.0f, heights[i], 0.0f});
        m.positions.push_back({1.0f, heights[i], 2.0f});
        m.normals.push_back({0, 0, -1});
        m.normals.push_back({0, 0, -1});
        m.colors.push_back(Vec4(1));
        m.colors.push_back(Vec4(1));
    }
    // Written as r + 1 < size so that an empty list gives no rows; size - 1 would wrap around to a
    // huge number. The first pair of rows gives the triangles 0, 2, 1 and 1, 2, 3.
    for (uint32_t r = 0; r + 1 < heights.size(); ++r) {
        const uint32_t a = 2 * r;
        m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return m;
}

struct MeshDeformers : ::testing::Test {
    TestWorld w;
    // Component types are registered before a test adds a renderer or a deformer.
    void SetUp() override {
        RegisterRenderTypes();
        RegisterFxTypes();
    }
    // The renderer refers to its mesh by name, so the data goes into the library first. Callers
    // add and set up their deformer before the next step, which is when it first works on the
    // mesh.
    MeshRenderer* Model(const std::string& name, const MeshData& data) {
        MeshLibrary::Add(name, data);
        auto* r = w.Create(name)->AddComponent<MeshRenderer>();
        r->meshName = name;
        return r;
    }
};

TEST_F(MeshDeformers, TheDefaultCurveLiftsTheTopHalfAUnitAndTheMiddleAQuarter) {
    // The heights span -1 to 1, so a vertex sits at h = (y + 1) / 2 on the curve: 0, 0.25, 0.5 and
    // 1 for the four rows. The default curve gives 0 at the bottom, 0.25 halfway and 0.5 at the
    // top.
    MeshRenderer* r = Model("FxColumn", Column({-1, -0.5f, 0, 1}));
    auto* d = r->gameObject()->AddComponent<CurveShapeDeformer>();
    w.Step();
    const std::vector<Vec3>& v = r->drawnMesh()->vertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].y, -1.0f) << "the lowest vertices stay";
    EXPECT_FLOAT_EQ(v[4].y, 0.25f);
    EXPECT_FLOAT_EQ(v[6].y, 1.5f);
    EXPECT_FLOAT_EQ(v[7].y, 1.5f);
    // h = 0.25 on flat Hermite keys: 0.5 * (3 * 0.25^2 - 2 * 0.25^3)
    EXPECT_NEAR(v[2].y, -0.5f + 0.078125f, 1e-6f);
    // The default axis is y, so the other two coordinates must come through exactly.
    EXPECT_EQ(v[7].x, 1.0f);
    EXPECT_EQ(v[7].z, 2.0f);
    EXPECT_FLOAT_EQ(d->smallestY, -1.0f);
    EXPECT_FLOAT_EQ(d->largestY, 1.0f);
    EXPECT_FLOAT_EQ(MeshLibrary::Find("FxColumn")->vertices()[6].y, 1.0f) << "the shared mesh is untouched";
}

// The height is measured from 0 however high the mesh sits, and the curve's
// value goes to whichever axis is chosen, scaled by the multiplier.
TEST_F(MeshDeformers, HeightCountsFromZeroAndTheAxisAndMultiplierChooseTheShift) {
    struct Case {
        CurveShapeDeformer::Axis axis;
        float multiplier;
        Vec3 top;  // where the top right vertex (1, 3, 2) ends up
    };
    // Vertex 5 is at the top, where the curve gives 0.5. Doubled on x that is 1 + 1 = 2, and with
    // -1 on z it is 2 - 0.5 = 1.5.
    const Case cases[] = {
        {CurveShapeDeformer::Axis::Y, 1.0f, {1, 3.5f, 2}},
        {CurveShapeDeformer::Axis::X, 2.0f, {2, 3, 2}},
        {CurveShapeDeformer::Axis::Z, -1.0f, {1, 3, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        MeshRenderer* r = Model("FxHigh", Column({1, 1.5f, 3}));
        auto* d = r->gameObject()->AddComponent<CurveShapeDeformer>();
        d->DeformAxis = c.axis;
        d->Multiplier = c.multiplier;
        w.Step();
        // The lowest vertex is at 1, yet the range starts at 0. The middle row is therefore at 1.5
        // / 3 = 0.5, where its own span would put it at 0.5 / 2 = 0.25 and give a smaller shift.
        EXPECT_FLOAT_EQ(d->smallestY, 0.0f);
        EXPECT_FLOAT_EQ(d->largestY, 3.0f);
        const std::vector<Vec3>& v = r->drawnMesh()->vertices();
        EXPECT_NEAR(glm::length(v[5] - c.top), 0.0f, 1e-5f);
        // The middle row sits at h = 0.5 of 0..3, not at the middle of its own span.
        const Vec3 mid = v[3] - Vec3(1, 1.5f, 2);
        // The enum value doubles as the vector index, so X, Y and Z have to stay 0, 1 and 2.
        EXPECT_NEAR(mid[static_cast<int>(c.axis)], 0.25f * c.multiplier, 1e-5f);
        Destroy(r->gameObject());
    }
}

TEST_F(MeshDeformers, ALiveCurveDeformerFollowsItsMultiplierAndAStaticOneDoesNot) {
    MeshRenderer* live = Model("FxLive", Column({0, 1}));
    auto* a = live->gameObject()->AddComponent<CurveShapeDeformer>();
    MeshRenderer* still = Model("FxStill", Column({0, 1}));
    auto* b = still->gameObject()->AddComponent<CurveShapeDeformer>();
    // Set before the first step, so this deformer bends once with the multiplier of that moment,
    // 1.
    b->isStatic = true;
    w.Step();
    a->Multiplier = 4.0f;
    b->Multiplier = 4.0f;
    // Read after the first step, so the one bend at the start is already counted.
    const uint64_t stillVersion = still->drawnMesh()->version();
    w.StepSeconds(0.05f);
    // Each update starts from the undeformed mesh: 1 + 4 * 0.5 = 3. Adding to the last result of
    // 1.5 would give 3.5.
    EXPECT_FLOAT_EQ(live->drawnMesh()->vertices()[2].y, 3.0f);
    EXPECT_FLOAT_EQ(still->drawnMesh()->vertices()[2].y, 1.5f);
    EXPECT_EQ(still->drawnMesh()->version(), stillVersion) << "a static deformer costs nothing after its start";
}

TEST_F(MeshDeformers, AMeshFlatAtZeroHeightStaysWholeInsteadOfGoingToNaN) {
    // Lowest and highest are both 0, so the plain formula for h would divide 0 by 0.
    MeshData flat = Column({0, 0});
    auto* r = Model("FxFlat", flat);
    auto* d = r->gameObject()->AddComponent<CurveShapeDeformer>();
    // The curve starts at 0.3 instead of 0, so the result shows that h is taken as 0 and the shift
    // still applied, not merely skipped.
    d->Refinecurve = Curve({Keyframe(0, 0.3f), Keyframe(1, 1)});
    w.Step();
    for (const Vec3& p : r->drawnMesh()->vertices()) {
        EXPECT_TRUE(std::isfinite(p.y));
        EXPECT_FLOAT_EQ(p.y, 0.3f) << "all of it is at the curve's start";
    }
}

// One weight and the expected result for the first vertex and its normal.
struct BlendCase {
    float weight;
    Vec3 vertex;  // the vertex that moves from (0, 0, 0) toward (0, 2, 0)
    Vec3 normal;  // from (0, 0, -1) toward (0, 1, 0), not renormalised
};

TEST_F(MeshDeformers, BlendWeightsZeroOneAndTwoGiveOwnTargetAndBeyond) {
    MeshData own = Column({0, 1});
    MeshData target = own;
    // Vertex 0 is the single one that moves, which leaves vertex 3 to show that the others stay.
    // The normals change throughout.
    target.positions[0] = {0, 2, 0};
    for (Vec3& n : target.normals) n = {0, 1, 0};
    // Each value is own + weight * (target - own), with no limit at 0 or 1. For weight 2 the
    // normal is (0, 0, -1) + 2 * (0, 1, 1) = (0, 2, 1), and for -1 it is (0, -1, -2).
    const BlendCase cases[] = {
        {0.0f, {0, 0, 0}, {0, 0, -1}},
        {1.0f, {0, 2, 0}, {0, 1, 0}},
        {2.0f, {0, 4, 0}, {0, 2, 1}},
        {-1.0f, {0, -2, 0}, {0, -1, -2}},
    };
    MeshLibrary::Add("FxBlendTarget", target);
    GameObject* targetObject = w.Create("Target");
    targetObject->AddComponent<MeshRenderer>()->meshName = "FxBlendTarget";
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.weight);
        MeshRenderer* r = Model("FxBlend", own);
        auto* b = r->gameObject()->AddComponent<SimpleBlendShape>();
        // The target is given as an object, and the blend takes the mesh from the renderer on it,
        // so that object has to outlast the cases.
        b->targetMeshObject = Ref<GameObject>(targetObject);
        b->Weight = c.weight;
        w.Step();
        const Mesh* m = r->drawnMesh();
        EXPECT_NEAR(glm::length(m->vertices()[0] - c.vertex), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(m->normals()[0] - c.normal), 0.0f, 1e-5f);
        EXPECT_EQ(m->vertices()[3], own.positions[3]) << "vertices the target leaves in place stay";
        Destroy(r->gameObject());
    }
}

TEST_F(MeshDeformers, ALiveBlendFollowsItsWeightEachFrameAndAStaticOneBlendsOnce) {
    MeshData own = Column({0, 1});
    MeshData target = own;
    // Vertex 2 goes from height 1 to 3, so weight 0.5 puts it at 2 and weight 1 at 3.
    target.positions[2].y = 3.0f;
    MeshLibrary::Add("FxTarget", target);
    GameObject* targetObject = w.Create("Target");
    targetObject->AddComponent<MeshRenderer>()->meshName = "FxTarget";
    // Builds both models alike except for isStatic, so a different result can come from that flag
    // alone. Both blend in the first step, before the weights are changed.
    auto make = [&](const char* name, bool isStatic) {
        MeshRenderer* r = Model(name, own);
        auto* b = r->gameObject()->AddComponent<SimpleBlendShape>();
        b->targetMeshObject = Ref<GameObject>(targetObject);
        b->Weight = 0.5f;
        b->isStatic = isStatic;
        return std::pair{r, b};
    };
    auto [live, liveBlend] = make("FxLiveBlend", false);
    auto [still, stillBlend] = make("FxStillBlend", true);
    w.Step();
    EXPECT_FLOAT_EQ(live->drawnMesh()->vertices()[2].y, 2.0f);
    EXPECT_FLOAT_EQ(still->drawnMesh()->vertices()[2].y, 2.0f);
    liveBlend->Weight = 1.0f;
    stillBlend->Weight = 1.0f;
    // A single step is enough for the live blend to take up its new weight.
    w.Step();
    EXPECT_FLOAT_EQ(live->drawnMesh()->vertices()[2].y, 3.0f);
    EXPECT_FLOAT_EQ(still->drawnMesh()->vertices()[2].y, 2.0f);
}

TEST_F(MeshDeformers, ABlendTargetOfAnotherSizeIsRefusedWithAWarningAndTheMeshKept) {
    MeshLibrary::Add("FxSmall", Column({0, 1}));
    GameObject* targetObject = w.Create("SmallTarget");
    targetObject->AddComponent<MeshRenderer>()->meshName = "FxSmall";
    // Three rows make 6 vertices against the target's 4, so there is no vertex to pair the last
    // two with.
    MeshRenderer* r = Model("FxTall", Column({0, 1, 2}));
    auto* b = r->gameObject()->AddComponent<SimpleBlendShape>();
    b->targetMeshObject = Ref<GameObject>(targetObject);
    b->Weight = 1.0f;
    // Three steps and one captured message: the refusal is reported once, not in each frame.
    w.Step(3);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Warning);
    EXPECT_NE(Log::Captured()[0].text.find("'SmallTarget' has 4 vertices and this mesh 6"), std::string::npos)
        << Log::Captured()[0].text;
    // Compared with a freshly built column, so even a partial blend of the first four vertices
    // would show.
    EXPECT_EQ(r->drawnMesh()->vertices(), Column({0, 1, 2}).positions);

    // No target at all: nothing to blend toward, nothing changes.
    MeshRenderer* lone = Model("FxLone", Column({0, 1}));
    lone->gameObject()->AddComponent<SimpleBlendShape>()->Weight = 1.0f;
    w.Step(3);
    EXPECT_EQ(lone->drawnMesh()->vertices(), Column({0, 1}).positions);
}

}  // namespace
