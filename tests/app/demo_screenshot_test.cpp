// Screenshots of the demo scene (what runs until the game's content lands),
// checked for what must be on them rather than against a stored picture.
#include <gtest/gtest.h>

#include "app/demo_scene.h"
#include "engine/input/screen.h"
#include "engine/render/cpu/font.h"
#include "engine/render/scene/camera.h"
#include "engine/ui/rect_transform.h"
#include "screenshot_run.h"

using namespace engine;

namespace {

Options DemoOptions() {
    Options o;
    o.demo = true;
    return o;
}

// A flat face turned to the sky in the renderer's default light.
glm::vec3 LitFromAbove(const Color& c) {
    const CameraSetup light;
    const glm::vec3 toLight = glm::normalize(-light.lightDirection);
    return glm::vec3(c.r, c.g, c.b) * (light.ambientColor + light.lightColor * toLight.y);
}

glm::ivec2 Lo(const Rect& r) { return {int(r.min.x), int(r.min.y)}; }
glm::ivec2 Hi(const Rect& r) { return {int(r.max.x), int(r.max.y)}; }

class DemoScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ScreenshotRun>(DemoOptions());
        if (!run->ready()) GTEST_SKIP() << run->why();
        ASSERT_TRUE(run->app().runningDemoScene());
    }
    void TearDown() override { run.reset(); }
    std::unique_ptr<ScreenshotRun> run;
};

TEST_F(DemoScreenshotTest, SkyAboveTrackBelowAndTheLevelLabelInItsPlace) {
    run->StepTo(30);
    const PixelImage shot = run->Capture();
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);

    // Sky between the interface at the top and the horizon.
    for (glm::ivec2 p : {glm::ivec2(12, 790), glm::ivec2(270, 800), glm::ivec2(528, 790)})
        EXPECT_TRUE(shots::Near(shot.At(p.x, p.y), shots::SkyAt(p.y, shot.height), 4))
            << "sky at " << p.x << "," << p.y << " is " << shots::Describe(shot.At(p.x, p.y));
    // The track fills the bottom of the view, beside its centre line.
    for (glm::ivec2 p : {glm::ivec2(232, 6), glm::ivec2(308, 6)})
        EXPECT_TRUE(shots::Near(shot.At(p.x, p.y), LitFromAbove(DemoColors::kTrack), 10))
            << "track at " << p.x << "," << p.y << " is " << shots::Describe(shot.At(p.x, p.y));

    // "LEVEL 1": ink of its colour inside its element, as wide as the font makes it, centred.
    const Rect label = LastDemoScene().levelLabel->ScreenRect();
    const glm::vec3 ink(DemoColors::kLabel.r, DemoColors::kLabel.g, DemoColors::kLabel.b);
    glm::ivec2 inkMin, inkMax;
    const int inkPixels = shots::CountNear(shot, Lo(label), Hi(label), ink, 40, &inkMin, &inkMax);
    EXPECT_GT(inkPixels, int(label.width() * label.height() * 0.05f));
    const float scale = float(shot.width) / 1080.0f;
    const float expectedWidth = run->app().font()->MeasureWidth("LEVEL 1", 84) * scale;
    EXPECT_NEAR(float(inkMax.x - inkMin.x + 1), expectedWidth, 8.0f);
    EXPECT_NEAR(float(inkMin.x + inkMax.x) * 0.5f, label.center().x, 4.0f);
    // Beside it, in the same rows, there is none.
    EXPECT_EQ(shots::CountNear(shot, {0, int(label.min.y)}, {int(label.min.x) - 2, int(label.max.y)}, ink, 40), 0);
}

TEST_F(DemoScreenshotTest, TheProgressBarsFillGrowsBetweenTwoShots) {
    run->StepTo(60);  // one second of eight
    const Rect bar = LastDemoScene().progressFill->ScreenRect();
    const glm::vec3 fill(DemoColors::kFill.r, DemoColors::kFill.g, DemoColors::kFill.b);
    auto filledColumns = [&](const PixelImage& img) {
        glm::ivec2 lo, hi;
        const int n = shots::CountNear(img, Lo(bar), Hi(bar), fill, 12, &lo, &hi);
        return n == 0 ? 0 : hi.x - lo.x + 1;
    };
    const int early = filledColumns(run->Capture());
    run->StepTo(240);  // four of eight
    const int later = filledColumns(run->Capture());
    EXPECT_NEAR(early, bar.width() * (1.0f / DemoColors::kFillSeconds), 3.0f);
    EXPECT_NEAR(later, bar.width() * (4.0f / DemoColors::kFillSeconds), 3.0f);
    EXPECT_GT(later, early + 100);
}

TEST_F(DemoScreenshotTest, TheCameraFollowsTheSquadAsItFlies) {
    run->StepTo(2);
    const Vec3 camStart = LastDemoScene().camera->transform()->position();
    const Vec3 squadStart = LastDemoScene().squad->transform()->position();
    run->StepTo(120);
    const Vec3 moved = LastDemoScene().squad->transform()->position() - squadStart;
    EXPECT_GT(moved.z, 5.0f);
    const Vec3 camMoved = LastDemoScene().camera->transform()->position() - camStart;
    EXPECT_NEAR(camMoved.z, moved.z, 0.01f);
    EXPECT_GT(run->host().renderer().lastFrame().shadows, 5) << "the flying copters cast blobs";
    EXPECT_GT(run->host().renderer().lastFrame().trails, 0);
}

}  // namespace
