/*
 * Checks the camera's conversions between world, viewport and screen positions, first against
 * known values and then against each other. The fixture puts a camera 10 units behind the origin
 * on a 1080 x 1920 screen, so expected pixels can be worked out by hand. In screen and viewport
 * points z holds the distance in front of the camera, which is what makes the way back to the
 * world possible. The last test covers which camera counts as the main one and how its size
 * follows the screen.
 */
#include "engine/render/scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/screen.h"
#include "engine/render/scene/render_types.h"
#include "engine/testing/test_world.h"
#include "tests/support/vec_near.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        GameObject* go = w.Create("Main Camera");
        go->transform()->SetPosition({0, 0, -10});
        cam = go->AddComponent<Camera>();
    }
    TestWorld w;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, APointAheadProjectsToTheScreenCentreAndBack) {
    Vec3 s = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(VecNear(s, {540, 960, 10}, 1e-3f));
    EXPECT_TRUE(VecNear(cam->ScreenToViewportPoint(s), {0.5f, 0.5f, 10}, 1e-3f));
    EXPECT_TRUE(VecNear(cam->ScreenToWorldPoint(s), {0, 0, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 10}), {0, 0, 0}, 1e-3f));
}

TEST_F(CameraTest, TheFieldOfViewEdgesMapToTheScreenEdges) {
    // Half the visible height at this depth is tan(30°) * 10, about 5.77; times the aspect of
    // 0.5625, half the width is about 3.25.
    float half = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;  // 60 degrees vertical at 10 units
    float aspect = 1080.0f / 1920.0f;
    EXPECT_TRUE(VecNear(cam->WorldToScreenPoint({0, half, 0}), {540, 1920, 10}, 1e-2f));
    EXPECT_TRUE(VecNear(cam->WorldToScreenPoint({-half * aspect, -half, 0}), {0, 0, 10}, 1e-2f));
    // Any screen point round-trips at its depth.
    for (Vec3 s : {Vec3(100, 200, 3), Vec3(1000, 1800, 25), Vec3(540, 0, 0.5f)}) {
        EXPECT_TRUE(VecNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 1e-2f));
    }
}

TEST_F(CameraTest, ItsMatricesAgreeWithItsProjectionsWhenTurned) {
    cam->transform()->SetPosition({3, 4, 5});
    cam->transform()->SetEulerAngles({20, 35, 0});
    Vec3 world{4, 2, 15};
    // Repeats the projection by hand with the two matrices, dividing by w and moving the -1 to 1
    // range to 0 to 1, so the matrices cannot drift apart from the conversion methods.
    Vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vec4(world, 1);
    Vec3 ndc = Vec3(clip) / clip.w;
    Vec3 vp = cam->WorldToViewportPoint(world);
    EXPECT_NEAR(vp.x, ndc.x * 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(vp.y, ndc.y * 0.5f + 0.5f, 1e-4f);
    EXPECT_GT(vp.z, 0.0f);
    EXPECT_LT(std::fabs(ndc.z), 1.0f);  // between the clip planes
}

TEST_F(CameraTest, ARayThroughAScreenPointPassesThroughWhatIsSeenThere) {
    Vec3 target{2, -3, 7};
    Vec3 s = cam->WorldToScreenPoint(target);
    Camera::Ray r = cam->ScreenPointToRay(s);
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    Vec3 toTarget = target - r.origin;
    // The dot product is a distance along the ray only because the direction has unit length, as
    // checked above.
    float along = glm::dot(toTarget, r.direction);
    EXPECT_TRUE(VecNear(r.GetPoint(along), target, 1e-3f));
    // The ray starts on the near plane, not at the camera's own position.
    EXPECT_NEAR(r.origin.z, -10 + cam->nearClipPlane, 0.05f);
}

TEST_F(CameraTest, MainIsTheFirstSwitchedOnMainCamera) {
    EXPECT_EQ(Camera::main(), cam);
    GameObject* other = w.Create("UI Camera");
    Camera* ui = other->AddComponent<Camera>();
    ui->isMain = false;
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject()->SetActive(false);
    // The remaining camera is active but not marked as main, so there is no fallback to it.
    EXPECT_EQ(Camera::main(), nullptr);
    ui->isMain = true;
    EXPECT_EQ(Camera::main(), ui);
    // A camera of its own size keeps it; the others follow the screen.
    ui->SetPixelSize(400, 300);
    Screen::SetSize(720, 1280);
    EXPECT_EQ(ui->pixelWidth(), 400);
    // This camera's object is still switched off, yet its size and projection follow the new
    // screen: half of 720 is 360.
    EXPECT_EQ(cam->pixelHeight(), 1280);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 360, 1e-3f);
}

}  // namespace
