// TrackRoad: the road mesh along a track, its size, the space it is built in,
// when it is built again, and that it draws through the scene's mesh renderers.
#include "engine/render/scene/track_road.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/render_types.h"
#include "engine/render/scene/render_world.h"
#include "engine/spline/spline_types.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

// The road reads its track from a Spline, so both render and spline types are registered before
// any object is made. A test sets the road's shape and then steps the world, after which
// roadMesh() matches those settings.
class TrackRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterSplineTypes();
    }
    // A straight track along z on its own object, with a road on it.
    TrackRoad* StraightRoad(float length, Transform* parent = nullptr) {
        GameObject* go = w.Create("Track", parent);
        // The track goes onto the object before the road does, and the road then finds it without
        // being told.
        BuildTrack(*go, {{0, 0, 0}, {0, 0, length}});
        return go->AddComponent<TrackRoad>();
    }
    TestWorld w;
};

// `vertices` is the expected total. A segment has five quads (deck, two kerbs, two sides), which
// makes 20 vertices, and each dash adds a quad of 4.
struct CountCase {
    float length;
    float segmentLength;
    float lineWidth;
    int vertices;
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the same namespace as
// CountCase.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.length << " long in segments of " << c.segmentLength << (c.lineWidth > 0 ? " with dashes" : "");
}

class TrackRoadCountTest : public TrackRoadTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TrackRoadCountTest, VerticesGrowWithTheLengthInWholeSegments) {
    const CountCase c = GetParam();
    TrackRoad* road = StraightRoad(c.length);
    road->shape.segmentLength = c.segmentLength;
    road->shape.lineWidth = c.lineWidth;
    w.Step();
    const Mesh* mesh = road->roadMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    // Quads do not share corners: every 4 vertices carry two triangles, or 6 indices. 1000
    // vertices thus give 1500 indices. Dividing first is exact because the total is a multiple of
    // 4.
    EXPECT_EQ(mesh->triangles().size(), static_cast<size_t>(c.vertices) / 4 * 6);
    std::string why;
    EXPECT_TRUE(mesh->data().Validate(&why)) << why;
}

// Segments are rounded up: 10 / 3 gives 4, and 1 / 2 gives 1. In the dashed case, segments 0, 2
// and 4 of the five carry a dash, so 3 * 4 is added. A length of 0 is raised to a minimum, here 10
// / 200 = 0.05, which avoids a division by zero.
INSTANTIATE_TEST_SUITE_P(Lengths, TrackRoadCountTest,
                         ::testing::Values(CountCase{100, 2, 0, 50 * 20},  // whole segments: no sliver at the end
                                           CountCase{10, 3, 0, 4 * 20},    // a part segment still counts
                                           CountCase{1, 2, 0, 20},         // shorter than one segment
                                           CountCase{10, 2, 0.2f, 5 * 20 + 3 * 4},  // dashes on every other segment
                                           CountCase{10, 0, 0, 200 * 20}));  // no segment length: the shortest allowed

TEST_F(TrackRoadTest, TheDeckAndKerbsSpanTheWidthAndTheSidesReachDown) {
    TrackRoad* road = StraightRoad(20);
    road->shape.width = 6;
    road->shape.edgeWidth = 0.5f;
    road->shape.thickness = 0.4f;
    road->shape.height = 0.1f;
    // No dashes: one would lie near the middle facing up, and the sorting below would count it as
    // deck.
    road->shape.lineWidth = 0;
    w.Step();
    const Mesh* mesh = road->roadMesh();
    ASSERT_NE(mesh, nullptr);
    const Bounds& b = mesh->bounds();
    // Half the width plus one kerb: 6 / 2 + 0.5 = 3.5.
    EXPECT_NEAR(b.min.x, -3.5f, 1e-4f);
    EXPECT_NEAR(b.max.x, 3.5f, 1e-4f);
    // `height` places the top surface and `thickness` reaches down from it, so the underside is at
    // -0.3.
    EXPECT_NEAR(b.min.y, 0.1f - 0.4f, 1e-4f);
    EXPECT_NEAR(b.max.y, 0.1f, 1e-4f);
    EXPECT_NEAR(b.min.z, 0.0f, 1e-3f);
    EXPECT_NEAR(b.max.z, 20.0f, 1e-3f);

    // Quads of four corners: the deck in its colour, the kerbs alternating by
    // segment (2 long here), the sides facing outward.
    int deck = 0, kerbs = 0, sides = 0;
    for (int q = 0; q + 4 <= mesh->vertexCount(); q += 4) {
        Vec3 centre(0.0f);
        for (int k = 0; k < 4; ++k) centre += mesh->vertices()[static_cast<size_t>(q + k)] * 0.25f;
        const Vec3 n = mesh->normals()[static_cast<size_t>(q)];
        const Vec4 c = mesh->colors()[static_cast<size_t>(q)];
        // A level normal marks a side wall; deck and kerbs face up.
        if (std::abs(n.y) < 0.01f) {
            ++sides;
            EXPECT_NEAR(std::abs(centre.x), 3.5f, 1e-4f);
            // The product is positive only when the normal points to the same side as the wall. At
            // x = 3.5 an outward normal gives 3.5, above 3.465, while an inward one gives -3.5.
            EXPECT_GT(n.x * centre.x, 0.99f * std::abs(centre.x)) << "a side faces away from the road";
            continue;
        }
        EXPECT_GT(n.y, 0.99f);
        // The deck's centre is at x = 0 and the kerbs' at 3.25 to either side, so 3 separates them
        // clearly.
        if (std::abs(centre.x) < 3.0f) {
            ++deck;
            EXPECT_EQ(c, road->shape.color.ToVec4());
        } else {
            ++kerbs;
            // Quad centres lie at z = 1, 3, 5 and so on, in the middle of their segments, so
            // flooring cannot slip to a neighbour through rounding.
            const int segment = static_cast<int>(std::floor(centre.z / 2.0f));
            EXPECT_EQ(c, (segment % 2 == 0 ? road->shape.edgeColor : road->shape.edgeStripeColor).ToVec4())
                << "kerb of segment " << segment;
        }
    }
    // 20 long in segments of 2 makes ten segments, each with one deck quad, two kerbs and two
    // sides.
    EXPECT_EQ(deck, 10);
    EXPECT_EQ(kerbs, 20);
    EXPECT_EQ(sides, 20);
}

TEST_F(TrackRoadTest, TheMeshIsInItsOwnObjectsSpace) {
    GameObject* layout = w.Create("Layout");
    // Track and road each get an offset and a turn of their own, so a mesh built in world space or
    // in the track's space would land in the wrong place.
    layout->transform()->SetPosition({50, 0, 20});
    layout->transform()->SetRotation(Rotations::Euler(0, 90, 0));
    Spline& track = BuildTrack(*layout, {{0, 0, 0}, {0, 0, 30}});
    // A road on a child placed elsewhere under the track's object.
    GameObject* child = w.Create("Road", layout->transform());
    child->transform()->SetLocalPosition({5, 0, 7});
    child->transform()->SetLocalRotation(Rotations::Euler(0, -30, 0));
    TrackRoad* road = child->AddComponent<TrackRoad>();
    road->shape.width = 4;
    road->shape.edgeWidth = 1;
    w.Step();
    // The road's own object has no spline; the one on its parent is found.
    EXPECT_EQ(road->FindSpline(), &track);
    const Mesh* mesh = road->roadMesh();
    ASSERT_NE(mesh, nullptr);
    // Guards the loop below, which would pass without checking anything on an empty mesh.
    ASSERT_GT(mesh->vertexCount(), 0);
    // Every corner of the road, seen from the world, lies across the track's
    // world curve, and the corners run from its start to its end.
    float first = 1e9f, last = -1e9f;
    for (const Vec3& v : mesh->vertices()) {
        const Vec3 world = child->transform()->TransformPoint(v);
        // Project gives the distance along the track nearest to the corner, and Evaluate the
        // track's position and axes at that distance.
        const float d = track.Project(world);
        first = std::min(first, d);
        last = std::max(last, d);
        const SplineSample s = track.Evaluate(d);
        // Half the width plus the kerb: 4 / 2 + 1 = 3.
        EXPECT_LE(std::abs(glm::dot(world - s.position, s.right)), 3.0f + 1e-3f) << "within the outer kerb edge";
        // No offset along the tangent means each row of corners stands square across the track.
        EXPECT_NEAR(glm::dot(world - s.position, s.tangent), 0.0f, 1e-3f);
    }
    EXPECT_NEAR(first, 0.0f, 1e-3f);
    EXPECT_NEAR(last, 30.0f, 1e-3f);

    // On the track's own object the mesh is the track's local shape, wherever the object stands.
    TrackRoad* here = StraightRoad(30);
    here->shape.width = 4;
    here->shape.edgeWidth = 1;
    here->gameObject()->transform()->SetPosition({-40, 3, 9});
    w.Step();
    // Still -3, not -43: the object's position is left to its transform and is not baked into the
    // vertices.
    EXPECT_NEAR(here->roadMesh()->bounds().min.x, -3.0f, 1e-4f);
    EXPECT_NEAR(here->roadMesh()->bounds().max.z, 30.0f, 1e-3f);
}

TEST_F(TrackRoadTest, BuildsAgainOnlyWhenTheTrackOrItsLookChanges) {
    TrackRoad* road = StraightRoad(20);
    road->shape.lineWidth = 0;
    w.Step();
    // The pointer is kept for the rest of this part, because a rebuild refills the same Mesh; the
    // version tells whether that has happened.
    const Mesh* mesh = road->roadMesh();
    const int before = mesh->vertexCount();
    const uint64_t version = mesh->version();
    Spline* track = road->FindSpline();

    // Moving the object carries the road along; nothing is built again.
    road->transform()->SetPosition({10, 0, 10});
    // Several steps, so that a rebuild on every frame would show as well.
    w.Step(3);
    EXPECT_EQ(mesh->version(), version);

    track->SetPoints({{0, 0, 0}, {0, 0, 20}, {10, 0, 40}});
    w.Step();
    // The added leg to (10, 0, 40) is at least 22 long, so the road more than doubles and needs
    // more segments.
    EXPECT_GT(mesh->vertexCount(), before);
    EXPECT_NE(mesh->version(), version);

    // A fresh baseline after the track's rebuild, so the width change has to cause one of its own.
    const uint64_t longer = mesh->version();
    road->shape.width = 3;
    w.Step();
    EXPECT_NE(mesh->version(), longer);
    EXPECT_LT(mesh->bounds().Size().x, 20.0f);
    EXPECT_EQ(road->roadMesh(), mesh) << "the same mesh, filled again";

    // A track moved relative to the road builds again, so the road stays on it.
    GameObject* other = w.Create("Other");
    BuildTrack(*other, {{0, 0, 0}, {0, 0, 20}});
    GameObject* roadGo = w.Create("Road");
    TrackRoad* far = roadGo->AddComponent<TrackRoad>();
    // Named explicitly, because this road's object neither holds the track nor stands under it.
    far->spline = other->GetComponent<Spline>();
    w.Step();
    const uint64_t placed = far->roadMesh()->version();
    other->transform()->SetPosition({0, 0, 100});
    w.Step();
    EXPECT_NE(far->roadMesh()->version(), placed);
    // The road's object stayed at the origin while the track moved 100 along z, so in the road's
    // space the track now starts at 100.
    EXPECT_NEAR(far->roadMesh()->bounds().min.z, 100.0f, 1e-3f);
}

TEST_F(TrackRoadTest, NoTrackOrNoLengthDrawsNothing) {
    TrackRoad* lone = w.Create("Lone")->AddComponent<TrackRoad>();
    GameObject* dot = w.Create("Dot");
    // Both points coincide, which gives a track that exists but has no length; `lone` has no track
    // at all.
    BuildTrack(*dot, {{0, 0, 0}, {0, 0, 0}});
    TrackRoad* point = dot->AddComponent<TrackRoad>();
    w.Step();
    EXPECT_EQ(lone->FindSpline(), nullptr);
    // Even without a track there is a mesh object, just an empty one, so callers get a valid
    // pointer after a step.
    ASSERT_NE(lone->roadMesh(), nullptr);
    EXPECT_EQ(lone->roadMesh()->vertexCount(), 0);
    EXPECT_EQ(point->roadMesh()->vertexCount(), 0);
    RenderWorld world;
    world.Gather();
    EXPECT_TRUE(world.meshes.empty());
}

TEST_F(TrackRoadTest, DrawsThroughItsMeshRendererAndACopyBuildsItsOwn) {
    w.Create("Main Camera")->AddComponent<Camera>();
    TrackRoad* road = StraightRoad(40);
    w.Step();
    // Looked up after a step, by which time the road has added the renderer it draws through.
    MeshRenderer* r = road->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr) << "a renderer is added when the object has none";
    EXPECT_FALSE(r->castShadow);
    EXPECT_EQ(r->drawnMesh(), road->roadMesh());
    RenderWorld world;
    world.Gather();
    ASSERT_EQ(world.meshes.size(), 1u);
    EXPECT_EQ(world.meshes[0].mesh, road->roadMesh());

    // Drops earlier messages, so the check on the log below covers only the copying.
    Log::ClearCapture();
    // The copy is taken after the renderer was added, so it brings a MeshRenderer along; the
    // copied road has to use that one and not add a second.
    GameObject* copy = Instantiate(*road->gameObject());
    copy->transform()->SetPosition({30, 0, 0});
    w.Step();
    TrackRoad* copied = copy->GetComponent<TrackRoad>();
    ASSERT_NE(copied->roadMesh(), nullptr);
    // Each road needs its own mesh, since a road refills its mesh in place and would otherwise
    // change the other one too.
    EXPECT_NE(copied->roadMesh(), road->roadMesh());
    EXPECT_EQ(copied->roadMesh()->vertexCount(), road->roadMesh()->vertexCount());
    EXPECT_EQ(copy->GetComponents<MeshRenderer>().size(), 1u);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->drawnMesh(), copied->roadMesh());
    // The message after << is evaluated only when the check fails, that is when there is at least
    // one entry, so indexing [0] is within range.
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured()[0].text;
    world.Gather();
    EXPECT_EQ(world.meshes.size(), 2u);
}

}  // namespace
