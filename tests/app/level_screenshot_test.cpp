// Screenshots of the real first level, checked for what must be on them:
// the sky above, the road below, the level number drawn, and the progress
// bar's fill growing as the squad flies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/input/screen.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/track_road.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/squad/controller.h"
#include "screenshot_run.h"

using namespace engine;

namespace {

// Taps below the squad, away from every button, and steers a little.
constexpr const char* kStartAndSteer =
    "t=0.50 press 540 500\n"
    "t=1.00 drag 600 500\n"
    "t=3.00 drag 500 500\n";

class LevelScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per process: the suite's tests run side by side, and one
        // rewriting a shared file while another reads it left that one without taps.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("copters-level-shot-input-" + std::to_string(getpid()) + ".txt");
        std::ofstream(dir) << kStartAndSteer;
        script = dir;
        Options o;
        o.contentDir = GameApp::DefaultContentDir().string();
        o.inputScript = dir.string();
        run = std::make_unique<ScreenshotRun>(o);
        if (!run->ready()) GTEST_SKIP() << run->why();
        ASSERT_FALSE(run->app().runningDemoScene());
    }
    void TearDown() override {
        run.reset();
        std::error_code ec;
        std::filesystem::remove(script, ec);
    }
    GameObject* Find(const char* path) { return SceneManager::GetActiveScene().Find(path); }
    Rect RectOf(const char* path) { return Find(path)->GetComponent<RectTransform>()->ScreenRect(); }
    int FilledColumns(const PixelImage& shot, const Rect& r, const glm::vec3& colour) {
        int filled = 0;
        const int y = int(r.center().y);
        for (int x = int(r.min.x); x < int(r.max.x); ++x)
            if (shots::Near(shot.At(x, y), colour, 30)) ++filled;
        return filled;
    }
    std::unique_ptr<ScreenshotRun> run;
    std::filesystem::path script;
};

TEST_F(LevelScreenshotTest, TheFirstFramesShowSkyRoadAndTheLevelNumber) {
    run->StepTo(60);
    ASSERT_EQ(SceneManager::ActiveSceneIndex(), 1) << "the loading screen has handed over";
    const PixelImage shot = run->Capture();

    // Sky: the camera's background gradient at the top, around the top bar's labels.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 sky = shots::SkyAt(940, shot.height);
    int skyPixels = 0;
    for (int x = 0; x < shot.width; x += 6)
        if (shots::Near(shot.At(x, 940), sky, 25)) ++skyPixels;
    EXPECT_GT(skyPixels, shot.width / 6 / 2) << "row 940 is " << shots::Describe(shot.At(270, 940)) << ", sky "
                                             << sky.r * 255 << "," << sky.g * 255 << "," << sky.b * 255;

    // Road: the deck's grey fills the bottom centre, lit from above.
    TrackRoad* road = FindObjectOfType<TrackRoad>();
    ASSERT_NE(road, nullptr);
    const Color c = road->shape.color;
    const glm::vec3 deck(c.r, c.g, c.b);
    int roadPixels = 0, samples = 0;
    for (int x = 180; x < 360; x += 10, ++samples)
        if (shots::Near(shot.At(x, 60), deck, 60)) ++roadPixels;
    EXPECT_GT(roadPixels, samples / 2) << "bottom centre is " << shots::Describe(shot.At(200, 60));
    // The road is darker than the sky, so the two regions are told apart.
    const glm::u8vec4 r = shot.At(200, 60), s = shot.At(270, 940);
    EXPECT_LT(int(r.r) + r.g + r.b, int(s.r) + s.g + s.b);

    // The level number "1" is drawn in white inside its label.
    const Rect label = RectOf("UI/Progress/Current");
    ASSERT_EQ(Find("UI/Progress/Current")->GetComponent<Text>()->text, "1");
    EXPECT_GT(shots::CountNear(shot, {int(label.min.x), int(label.min.y)}, {int(label.max.x), int(label.max.y)},
                               glm::vec3(1.0f), 40),
              20);
}

TEST_F(LevelScreenshotTest, TheProgressFillGrowsBetweenTwoShotsOfTheRun) {
    const glm::vec3 fillColour(0x2E / 255.0f, 0xDB / 255.0f, 0x59 / 255.0f);
    // A run without enemies: the first waves could end it (and cover the bar) before
    // the second shot, and the bar is what this test looks at.
    // Before the tap at 0.5 s, once the loading screen has handed over to the game.
    run->StepTo(29);
    auto* controller = FindObjectOfType<Controllers::Controller>();
    ASSERT_NE(controller, nullptr);
    controller->spawner = nullptr;
    run->StepTo(180);
    const Rect fill = RectOf("UI/Progress/Fill");
    const int early = FilledColumns(run->Capture(), fill, fillColour);
    run->StepTo(600);
    const int later = FilledColumns(run->Capture(), fill, fillColour);
    EXPECT_GT(later, early + 10) << "fill columns " << early << " then " << later;
    EXPECT_LT(later, int(fill.width())) << "not full before the end of the track";
}

}  // namespace
