#include "engine/spline/spline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/field_copy.h"
#include "engine/spline/spline_types.h"
#include "engine/testing/test_world.h"
#include "tests/support/vec_near.h"

using namespace engine;

namespace {

class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSplineTypes(); }
    Spline* Track(std::vector<Vec3> pts, bool closed = false) {
        GameObject* go = w.Create("track");
        return &BuildTrack(*go, std::move(pts), closed);
    }
    TestWorld w;
};

struct StraightCase {
    const char* name;
    std::vector<Vec3> points;
    float span;
};

TEST_F(SplineTest, AStraightTrackIsAsLongAsItsSpanAndStaysOnTheLine) {
    const StraightCase cases[] = {
        {"two points", {{0, 0, 0}, {0, 0, 10}}, 10},
        {"uneven spacing", {{0, 0, 0}, {0, 0, 2}, {0, 0, 30}}, 30},
        {"many points, diagonal", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}, {6, 6, 6}}, 6 * std::sqrt(3.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spline* s = Track(c.points);
        EXPECT_NEAR(s->Length(), c.span, 1e-3f * c.span);
        Vec3 a = c.points.front(), dir = glm::normalize(c.points.back() - a);
        for (float f : {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f}) {
            float d = f * c.span;
            EXPECT_TRUE(VecNear(s->EvaluatePosition(d), a + dir * d, 2e-3f));
            EXPECT_TRUE(VecNear(s->EvaluateTangent(d), dir, 1e-3f));
        }
    }
}

TEST_F(SplineTest, EveryDistanceAlongAnUnevenlySpacedLineLandsThatFarAlongIt) {
    // Pieces of very different lengths spread the length table unevenly, so a
    // lookup that starts from an even spread has to find its way (or give up and
    // search); a wrong sample would put points off by up to a sample's length.
    const StraightCase cases[] = {
        {"one long piece among short ones", {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1}, {0, 0, 200}, {0, 0, 200.5f}}, 200.5f},
        {"short pieces after a long one", {{0, 0, 0}, {0, 0, 90}, {0, 0, 91}, {0, 0, 92}, {0, 0, 93}, {0, 0, 94}}, 94},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spline* s = Track(c.points);
        ASSERT_NEAR(s->Length(), c.span, 1e-3f * c.span);
        const int steps = 2000;
        for (int i = 0; i <= steps; ++i) {
            float d = s->Length() * static_cast<float>(i) / steps;
            Vec3 p = s->EvaluatePosition(d);
            ASSERT_NEAR(p.z, d, 2e-3f * c.span) << "at " << d;
            ASSERT_TRUE(VecNear(s->EvaluateTangent(d), {0, 0, 1}, 1e-3f)) << "at " << d;
        }
    }
}

TEST_F(SplineTest, EvaluatesInWorldSpaceThroughItsObjectsPlacement) {
    Spline* s = Track({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    s->transform()->SetPosition({5, 1, 0});
    s->transform()->SetEulerAngles({0, 90, 0});  // local +z now points along world +x
    EXPECT_TRUE(VecNear(s->EvaluatePosition(0), {5, 1, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(s->EvaluatePosition(7.5f), {12.5f, 1, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(s->EvaluateTangent(7.5f), {1, 0, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(s->EvaluateUp(7.5f), {0, 1, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(s->EvaluateRight(7.5f), {0, 0, -1}, 1e-3f));
    // Length is measured in the track's own units.
    EXPECT_NEAR(s->Length(), 20.0f, 1e-3f);
    // A piece placed for the layout: world pose, and the same in the track's own frame.
    TrackPose world = s->PoseAt(7.5f, {1, 2});
    EXPECT_TRUE(VecNear(world.position, {12.5f, 3, -1}, 1e-3f));
    EXPECT_TRUE(VecNear(world.rotation * Vectors::Forward, {1, 0, 0}, 1e-3f));
    TrackPose local = s->LocalPoseAt(7.5f, {1, 2});
    EXPECT_TRUE(VecNear(local.position, {1, 2, 7.5f}, 1e-3f));
    EXPECT_TRUE(VecNear(s->transform()->TransformPoint(local.position), world.position, 1e-3f));
}

TEST_F(SplineTest, DistancesOutsideTheTrackClampOpenAndWrapClosed) {
    Spline* open = Track({{0, 0, 0}, {0, 0, 10}});
    EXPECT_TRUE(VecNear(open->EvaluatePosition(-3), {0, 0, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(open->EvaluatePosition(14), {0, 0, 10}, 1e-3f));

    const float r = 10;
    std::vector<Vec3> circle;
    for (int i = 0; i < 8; ++i) {
        float a = Mathf::PI * 2 * i / 8;
        circle.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    Spline* loop = Track(circle, true);
    float len = loop->Length();
    EXPECT_NEAR(len, 2 * Mathf::PI * r, 0.01f * len);  // a smooth ring, not the octagon (61.2)
    EXPECT_TRUE(VecNear(loop->EvaluatePosition(len + 3), loop->EvaluatePosition(3), 1e-3f));
    EXPECT_TRUE(VecNear(loop->EvaluatePosition(-2), loop->EvaluatePosition(len - 2), 1e-3f));
}

TEST_F(SplineTest, ACurvedTrackPassesThroughItsPointsAndIsMeasuredByArcLength) {
    Spline* s = Track({{0, 0, 0}, {0, 0, 10}, {8, 0, 14}, {9, 3, 25}, {0, 0, 30}});
    for (const Vec3& p : s->points()) {
        float d = s->Project(p);
        EXPECT_TRUE(VecNear(s->EvaluatePosition(d), p, 2e-3f));
    }
    // Equal steps along the track are equal in space: short chords match the step.
    const float step = 0.25f;
    for (float d = 0; d + step <= s->Length(); d += step) {
        float chord = glm::length(s->EvaluatePosition(d + step) - s->EvaluatePosition(d));
        ASSERT_LE(chord, step + 1e-3f) << "at " << d;
        ASSERT_GE(chord, step * 0.98f) << "at " << d;
    }
    // Frames stay square: tangent, up and right are unit and mutually perpendicular.
    for (float d : {1.0f, 12.0f, 20.0f, 28.0f}) {
        SplineSample q = s->Evaluate(d);
        EXPECT_NEAR(glm::length(q.tangent), 1, 1e-4f);
        EXPECT_NEAR(glm::dot(q.tangent, q.up), 0, 1e-4f);
        EXPECT_NEAR(glm::dot(q.tangent, q.right), 0, 1e-4f);
        EXPECT_GT(q.up.y, 0.0f);
    }
}

TEST_F(SplineTest, ProjectFindsTheDistanceOfTheNearestPointOnTheTrack) {
    Spline* s = Track({{0, 0, 0}, {0, 0, 50}});
    s->transform()->SetPosition({0, 0, 100});
    EXPECT_NEAR(s->Project({3, 2, 117}), 17.0f, 1e-3f);
    EXPECT_NEAR(s->Project({0, 0, 0}), 0.0f, 1e-3f);     // before the start
    EXPECT_NEAR(s->Project({0, 0, 999}), 50.0f, 1e-3f);  // past the end
}

TEST_F(SplineTest, ChangingThePointsRemeasuresAndCopiesCarryTheTrack) {
    Spline* s = Track({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(s->Length(), 10, 1e-3f);
    s->SetPoints({{0, 0, 0}, {0, 0, 4}});
    EXPECT_NEAR(s->Length(), 4, 1e-3f);
    // A copy gets its points through the field list, not through SetPoints.
    GameObject* copy = Instantiate(*s->gameObject());
    Spline* cs = copy->GetComponent<Spline>();
    ASSERT_NE(cs, nullptr);
    EXPECT_NEAR(cs->Length(), 4, 1e-3f);
    EXPECT_TRUE(VecNear(cs->EvaluatePosition(2), {0, 0, 2}, 1e-3f));
    // Fields written into a track that was measured already (a loader, an
    // override) are measured again too.
    Spline* longer = Track({{0, 0, 0}, {0, 0, 7}, {3, 0, 7}});
    CopyFields(*TypeRegistry::Of<Spline>(), *longer, *cs);
    EXPECT_NEAR(cs->Length(), longer->Length(), 1e-4f);
    EXPECT_TRUE(VecNear(cs->EvaluatePosition(longer->Length()), {3, 0, 7}, 1e-3f));
}

TEST_F(SplineTest, DegenerateTracksAreSafe) {
    Spline* none = Track({});
    EXPECT_EQ(none->Length(), 0.0f);
    EXPECT_TRUE(VecNear(none->EvaluatePosition(5), {0, 0, 0}, 1e-3f));
    Spline* one = Track({{1, 2, 3}});
    EXPECT_EQ(one->Length(), 0.0f);
    EXPECT_TRUE(VecNear(one->EvaluatePosition(5), {1, 2, 3}, 1e-3f));
    EXPECT_EQ(one->Project({9, 9, 9}), 0.0f);
    // A repeated point adds no length and no wobble.
    Spline* rep = Track({{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}});
    EXPECT_NEAR(rep->Length(), 10, 1e-3f);
    EXPECT_TRUE(VecNear(rep->EvaluatePosition(7), {0, 0, 7}, 2e-3f));
    EXPECT_TRUE(VecNear(rep->EvaluateTangent(5), {0, 0, 1}, 1e-3f));
}

}  // namespace
