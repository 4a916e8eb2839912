#include "engine/render/scene/view_volume.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

// A camera 10 up and 10 behind the origin, looking at a point 10 ahead of it,
// 60 degrees high on a tall screen, seeing from 0.3 to 100.
ViewVolume TallCamera() {
    const Mat4 view = glm::lookAt(Vec3(0, 10, -10), Vec3(0, 0, 10), Vec3(0, 1, 0));
    const Mat4 projection = glm::perspective(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 100.0f);
    return ViewVolume(projection * view);
}

TEST(ViewVolume, LeavesOutOnlyWhatLiesWhollyOutsideOnePlane) {
    const ViewVolume v = TallCamera();
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool seen;
    };
    for (const Case& c : {
             Case{"where it looks", {0, 0, 10}, 1, true},
             Case{"behind the camera", {0, 10, -30}, 1, false},
             Case{"past the far plane", {0, 0, 200}, 1, false},
             Case{"round the eye, across the near plane", {0, 10, -10}, 0.5f, true},
             Case{"far to the side", {60, 0, 10}, 1, false},
             Case{"far to the side, big enough to reach in", {60, 0, 10}, 60, true},
             Case{"under the view, close by", {0, -20, -5}, 1, false},
             Case{"grazing the left edge from outside", {7.0f, 0, 10}, 1.5f, true},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(v.MaySee(c.centre, c.radius), c.seen);
    }
    // A unit box out to the side is left out unless its scale makes it reach in.
    const Mat4 small = glm::translate(Mat4(1.0f), Vec3(60, 0, 10));
    EXPECT_FALSE(v.MaySeeBox(small, Vec3(0), Vec3(0.5f)));
    EXPECT_TRUE(v.MaySeeBox(glm::scale(small, Vec3(1, 1, 200)), Vec3(0), Vec3(0.5f)));
    // The box's centre is placed too: the same box, its vertices offset toward the view.
    EXPECT_TRUE(v.MaySeeBox(small, Vec3(-60, 0, 0), Vec3(0.5f)));
}

TEST(ViewVolume, ADegenerateCameraOrNoneLeavesNothingOut) {
    EXPECT_TRUE(ViewVolume().MaySee({1e6f, 0, 0}, 0));
    EXPECT_TRUE(ViewVolume(Mat4(0.0f)).MaySee({1e6f, 0, 0}, 0));
}

}  // namespace
