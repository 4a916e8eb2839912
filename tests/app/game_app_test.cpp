// The program's start-up and its modes, driven as main() drives them.
#include "app/game_app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/headless_runner.h"
#include "app/run_modes.h"
#include "engine/input/screen.h"
#include "engine/render/scene/render_system.h"
#include "screenshot_run.h"

namespace {

std::filesystem::path TempDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("copters-app-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

TEST(GameAppStart, BrokenContentStopsWithStatusTwoNamingTheFileAndWritesNothing) {
    const auto content = TempDir("broken-content");
    const auto data = TempDir("broken-data");
    Write(content / "build.json", "{ \"scenes\": [\"Loading\", ");
    Options o;
    o.contentDir = content.string();
    o.dataDir = (data / "saves").string();
    GameApp app(o);
    testing::internal::CaptureStderr();
    const int status = app.Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("build.json"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(data / "saves")) << "no store was opened";
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(data);
}

TEST(GameAppStart, WithoutContentTheDemoRunsHeadlessAndOpensTheStoresInTheDataFolder) {
    const auto data = TempDir("demo-data");
    Options o;
    o.contentDir = ScreenshotRun::EmptyContentDir().string();
    o.dataDir = data.string();
    o.frames = 30;
    GameApp app(o);
    ASSERT_EQ(app.Start(), 0);
    EXPECT_TRUE(app.runningDemoScene());
    EXPECT_EQ(RunHeadless(app, o), 0);
    EXPECT_EQ(app.framesRun(), 30);
    EXPECT_TRUE(std::filesystem::exists(data / "save.db"));
    std::filesystem::remove_all(data);
}

TEST(ScreenshotMode, WritesAPortraitPngAfterTheFrames) {
    const auto out = TempDir("shot");
    Options o;
    o.contentDir = ScreenshotRun::EmptyContentDir().string();
    o.dataDir = (out / "data").string();
    o.screenshot = (out / "shot.png").string();
    o.frames = 4;
    GameApp app(o);
    ASSERT_EQ(app.Start(), 0);
    const int status = RunScreenshot(app, o);
    if (status != 0) GTEST_SKIP() << "no offscreen GL here";
    std::ifstream f(o.screenshot, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Width and height sit big-endian in the header chunk.
    auto be = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be(16), 540u);
    EXPECT_EQ(be(20), 960u);
    EXPECT_EQ(app.framesRun(), 4);
    std::filesystem::remove_all(out);
}

TEST(InputScript, ABadLineStopsTheRunNamingFileAndLine) {
    const auto dir = TempDir("script");
    Write(dir / "taps.txt", "t=0.1 press 10 10\nt=0.2 wiggle 3\n");
    Options o;
    o.inputScript = (dir / "taps.txt").string();
    GameApp app(o);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PlayInputScript(app, o));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("taps.txt:2"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

// The script presses the demo's button and holds it: the shot shows the pressed tint.
TEST(InputScript, DrivesTheScreenshotRunFrameForFrame) {
    const auto dir = TempDir("press");
    Write(dir / "press.txt", "t=0.25 press 270 115\n");
    Options o;
    o.contentDir = ScreenshotRun::EmptyContentDir().string();
    o.inputScript = (dir / "press.txt").string();
    ScreenshotRun run(o);
    if (!run.ready()) GTEST_SKIP() << run.why();
    const glm::ivec2 onButton(150, 115);
    run.StepTo(10);
    const glm::u8vec4 before = run.Capture().At(onButton.x, onButton.y);
    run.StepTo(30);
    const glm::u8vec4 held = run.Capture().At(onButton.x, onButton.y);
    EXPECT_TRUE(shots::Near(before, {0.16f, 0.62f, 1.0f}, 3)) << shots::Describe(before);
    EXPECT_TRUE(shots::Near(held, glm::vec3(0.16f, 0.62f, 1.0f) * 0.78f, 3)) << shots::Describe(held);
    std::filesystem::remove_all(dir);
}

}  // namespace
