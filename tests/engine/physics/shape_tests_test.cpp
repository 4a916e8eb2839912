// The exact shape tests against brute force and known configurations.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/shape_tests.h"

namespace engine::physics_detail {
namespace {

// The reference for the exact test. The transpose undoes the box's rotation, and what sticks out
// past the half extents is the offset to the nearest point. A local point (2, 0.5, 0) against half
// extents of 1 leaves (1, 0, 0), so 1; a point inside gives 0.
float PointBoxDistanceSq(const Vec3& p, const Vec3& c, const glm::mat3& axes, const Vec3& h) {
    Vec3 local = glm::transpose(axes) * (p - c);
    Vec3 out = glm::max(glm::abs(local) - h, Vec3(0.0f));
    return glm::dot(out, out);
}

TEST(ShapeTests, SegmentBoxDistanceMatchesDenseSampling) {
    // The seed is fixed, so a failing case number means the same segment and box on a rerun with
    // the same library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    std::uniform_real_distribution<float> size(0.1f, 2.0f);
    for (int i = 0; i < 500; ++i) {
        Vec3 p0(u(rng), u(rng), u(rng)), p1(u(rng), u(rng), u(rng));
        // Centres stay within 0.9 of the origin, so that segments passing through a box come up as
        // well as distant ones.
        Vec3 c(u(rng) * 0.3f, u(rng) * 0.3f, u(rng) * 0.3f);
        Vec3 h(size(rng), size(rng), size(rng));
        // Only a unit quaternion gives a pure rotation, and the transpose in the reference relies
        // on that.
        glm::mat3 axes = glm::mat3_cast(glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng))));
        float exact = std::sqrt(SegmentBoxDistanceSq(p0, p1, c, axes, h));
        float sampled = 1e9f;
        // Both ends are included, since the nearest point is often an end of the segment.
        for (int k = 0; k <= 4000; ++k) {
            float t = static_cast<float>(k) / 4000.0f;
            sampled = std::min(sampled, std::sqrt(PointBoxDistanceSq(p0 + (p1 - p0) * t, c, axes, h)));
        }
        // Sampling can only overshoot, by at most half a sample spacing.
        float spacing = glm::length(p1 - p0) / 4000.0f;
        ASSERT_LE(exact, sampled + 1e-4f) << "case " << i;
        // Segments are at most about 10.4 long, so the spacing is under 0.003 and the two bounds
        // enclose the answer tightly.
        ASSERT_GE(exact, sampled - spacing - 1e-4f) << "case " << i;
    }
}

TEST(ShapeTests, SegmentSegmentDistanceOfKnownPairs) {
    struct Case {
        Vec3 p0, p1, q0, q1;
        float distance;
    };
    // The zero-length segments matter because they have no direction: a formula that divides by
    // the squared length would break on them. Parallel segments have many nearest pairs, of which
    // any gives the same distance.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {2, 0, 0}, {1, 1, -1}, {1, 1, 1}, 1.0f},  // crossing above
        {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 0, 0}, 1.0f},   // in line, apart
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, 2.0f},   // parallel
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1.0f},   // two points
        {{0, 0, 0}, {0, 0, 0}, {-1, 1, 0}, {1, 1, 0}, 1.0f},  // point and segment
        {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, 0.0f},   // crossing
    };
    for (const Case& c : cases)
        EXPECT_NEAR(std::sqrt(SegmentSegmentDistanceSq(c.p0, c.p1, c.q0, c.q1)), c.distance, 1e-5f);
}

TEST(ShapeTests, BoxesTouchOnFacesEdgesAndNotAcrossGaps) {
    const glm::mat3 straight(1.0f);
    const glm::mat3 turned = glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
    // A unit box turned 45 degrees reaches 0.707 along x instead of 0.5, so its corner meets a
    // straight box's face at a centre distance of 1.207.
    const float diag = std::sqrt(0.5f);  // half the diagonal of a unit square
    struct Case {
        const char* name;
        WorldShape a, b;
        bool touch;
    };
    auto unit = [](const Vec3& c, const glm::mat3& axes) { return WorldShape::Box(c, axes, Vec3(0.5f)); };
    // In the crossed cases an edge along x faces an edge along z, and they meet at a centre
    // distance of 1.414. At 1.424 a face normal still sees an overlap: the centres are 1.007 apart
    // along it, while the boxes reach 0.5 + 0.854. Only the cross product of the two edges, the y
    // axis, shows the gap.
    const std::vector<Case> cases = {
        {"faces meeting", unit({0, 0, 0}, straight), unit({1, 0, 0}, straight), true},
        {"faces apart", unit({0, 0, 0}, straight), unit({1.01f, 0, 0}, straight), false},
        {"corner to face", unit({0, 0, 0}, straight), unit({0.5f + diag - 0.001f, 0, 0}, turned), true},
        {"corner short of face", unit({0, 0, 0}, straight), unit({0.5f + diag + 0.01f, 0, 0}, turned), false},
        // Turned about different axes, separated only along an edge-edge axis.
        {"edges crossed apart",
         WorldShape::Box({0, 0, 0}, glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0))), Vec3(0.5f)),
         WorldShape::Box({0, 2.0f * diag + 0.01f, 0},
                         glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), Vec3(0, 0, 1))), Vec3(0.5f)),
         false},
        {"edges crossed touching",
         WorldShape::Box({0, 0, 0}, glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0))), Vec3(0.5f)),
         WorldShape::Box({0, 2.0f * diag - 0.01f, 0},
                         glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), Vec3(0, 0, 1))), Vec3(0.5f)),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoxesTouch(c.a, c.b), c.touch);
        // The answer must not depend on which box comes first, and the general Touch must agree
        // with the box test.
        EXPECT_EQ(BoxesTouch(c.b, c.a), c.touch);
        EXPECT_EQ(Touch(c.a, c.b), c.touch);
    }
}

TEST(ShapeTests, RoundShapesAgainstBoxesUseTheSurface) {
    WorldShape box = WorldShape::Box({0, 0, 0}, glm::mat3(1.0f), {1, 1, 1});
    // The surfaces do not meet here, but a shape wholly inside still counts as touching.
    EXPECT_TRUE(Touch(WorldShape::Sphere({0, 0, 0}, 0.1f), box));         // inside
    // The centre is exactly one radius from the face, and equality counts as a touch.
    EXPECT_TRUE(Touch(WorldShape::Sphere({1.5f, 0, 0}, 0.5f), box));      // touching a face
    EXPECT_FALSE(Touch(WorldShape::Sphere({1.5f, 1.5f, 0}, 0.7f), box));  // the edge is 0.707 away
    EXPECT_TRUE(Touch(WorldShape::Sphere({1.5f, 1.5f, 0}, 0.71f), box));
    // A capsule passing beside the box, then through it.
    EXPECT_FALSE(Touch(WorldShape::Capsule({-5, 1.3f, 0}, {5, 1.3f, 0}, 0.25f), box));
    // Both ends lie far outside the box and only the middle comes near, so testing the ends would
    // miss it. The segment passes 0.2 above the top face, less than the radius of 0.25; at 1.3 the
    // gap was 0.3.
    EXPECT_TRUE(Touch(WorldShape::Capsule({-5, 1.2f, 0}, {5, 1.2f, 0}, 0.25f), box));
}

}  // namespace
}  // namespace engine::physics_detail
