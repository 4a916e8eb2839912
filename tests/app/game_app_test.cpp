// The program's start-up and its modes, driven as main() drives them.
#include "app/game_app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/frame_digest.h"
#include "app/headless_runner.h"
#include "app/render_host.h"
#include "app/run_modes.h"
#include "app/window_loop.h"
#include "engine/input/screen.h"
#include "engine/render/scene/render_system.h"
#include "screenshot_run.h"

namespace {

// Gives an empty folder that exists. A test that wants to see whether the program creates a folder
// must therefore name a child of it.
std::filesystem::path TempDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("copters-app-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Replaces whatever the file held and makes its parent folders first. The file is closed on
// return, so the program can read it at once.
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
    // The folder "saves" does not exist yet, while its parent does. If it is there after the
    // start, the start has created it.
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

TEST(GameAppStart, TheDemoOptionRunsHeadlessAndOpensTheStoresInTheDataFolder) {
    const auto data = TempDir("demo-data");
    Options o;
    o.demo = true;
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

// Content the game cannot start from: the check says so with the same status
// a start would end with, and neither runs anything nor writes a store.
struct UnstartableCase {
    // Becomes both the test's name and part of its temporary folder, so it has to be unique and
    // made of letters and digits.
    const char* name;
    const char* buildJson;  // nullptr: no build.json; "-": no content folder at all
    // What the content check returns, and Start as well when it is not 0.
    int status;
    // Text that has to appear in the messages; a part of the message is enough.
    const char* says;
};

class UnstartableContentTest : public testing::TestWithParam<UnstartableCase> {};

// Builds a content folder for the case, runs the content check on it, then starts a game on the
// same options. Both must give the same status and the same message, and neither the start nor the
// check before it may leave a data folder.
TEST_P(UnstartableContentTest, CheckAndStartRefuseItAlike) {
    const UnstartableCase& c = GetParam();
    const auto root = TempDir(std::string("unstartable-") + c.name);
    const auto content = root / "content";
    // A null buildJson is turned into an empty string first, since a std::string must not be made
    // from null. It then takes the copying branch, while "-" skips it and leaves the content path
    // without a folder.
    if (std::string(c.buildJson ? c.buildJson : "") != "-") {
        std::filesystem::copy(std::filesystem::path(COPTERS_SOURCE_DIR) / "content", content,
                              std::filesystem::copy_options::recursive);
        // The shipped list goes in each copied case, so a null case ends with none and the others
        // hold just their own text. The rest of the content stays whole, which leaves the list as
        // the one thing at fault.
        std::filesystem::remove(content / "build.json");
        if (c.buildJson) Write(content / "build.json", c.buildJson);
    }
    Options o;
    o.checkContent = true;
    o.contentDir = content.string();
    o.dataDir = (root / "data").string();

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCheckContent(o), c.status);
    const std::string checkOut = testing::internal::GetCapturedStdout();
    const std::string checkErr = testing::internal::GetCapturedStderr();
    // The case does not say which stream carries the text, so both are searched here; a refused
    // start has to say it on stderr.
    EXPECT_NE((checkErr + checkOut).find(c.says), std::string::npos) << checkErr << checkOut;

    // The good case ends with the check. Starting it would open the stores, which the expectations
    // below rule out.
    if (c.status != 0) {
        GameApp app(o);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.Start(), c.status);
        const std::string startErr = testing::internal::GetCapturedStderr();
        EXPECT_NE(startErr.find(c.says), std::string::npos) << startErr;
        EXPECT_FALSE(app.runningDemoScene());
        EXPECT_FALSE(std::filesystem::exists(root / "data")) << "no store was opened";
    }
    std::filesystem::remove_all(root);
}

// Status 0 is content that can be played, 1 a folder that is not there, and 2 a build list that is
// missing or names the wrong scenes. The last argument names each test after its case instead of
// its index.
INSTANTIATE_TEST_SUITE_P(
    Content, UnstartableContentTest,
    testing::Values(
        UnstartableCase{"TheGame", "{\"scenes\": [\"Loading\", \"Game\"]}", 0, "holds"},
        UnstartableCase{"NoFolder", "-", 1, "does not exist"},
        UnstartableCase{"NoBuildList", nullptr, 2, "build.json: missing"},
        UnstartableCase{"OnlyTheLoadingScreen", "{\"scenes\": [\"Loading\"]}", 2, "build.json: scenes: lists 1 scene;"},
        UnstartableCase{"NoScenes", "{\"scenes\": []}", 2, "build.json: scenes: lists 0 scenes"},
        // The loading screen would be played as the game and the game as the loading screen.
        UnstartableCase{"ScenesSwapped", "{\"scenes\": [\"Game\", \"Loading\"]}", 2,
                        "build.json: scenes[0]: scene Game has no LoadingCS; index 0 is the loading screen"},
        UnstartableCase{"GameTwice", "{\"scenes\": [\"Game\", \"Game\"]}", 2,
                        "build.json: scenes[0]: scene Game has no LoadingCS"},
        UnstartableCase{"LoadingTwice", "{\"scenes\": [\"Loading\", \"Loading\"]}", 2,
                        "build.json: scenes[1]: scene Loading has no LevelController; index 1 is the game "
                        "scene"}),
    [](const testing::TestParamInfo<UnstartableCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST(ScreenshotMode, WritesAPortraitPngAfterTheFrames) {
    const auto out = TempDir("shot");
    Options o;
    o.demo = true;
    o.dataDir = (out / "data").string();
    o.screenshot = (out / "shot.png").string();
    o.frames = 4;
    GameApp app(o);
    // Start is not called here, as RunScreenshot is handed the game unstarted.
    const int status = RunScreenshot(app, o);
    if (status != 0) GTEST_SKIP() << "no offscreen GL here";
    std::ifstream f(o.screenshot, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A PNG opens with 8 signature bytes, then 8 for the header chunk's length and type, then 4
    // each for width and height: 24 bytes that must be there before they are indexed.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Width and height sit big-endian in the header chunk.
    auto be = [&](size_t at) {
        // Each char passes through uint8_t, or a byte above 127 could widen as a negative number.
        // For 960 the last two bytes are 3 and 192, and 3 * 256 + 192 gives 960.
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be(16), 540u);
    EXPECT_EQ(be(20), 960u);
    EXPECT_EQ(app.framesRun(), 4);
    // The save is one whole file again once the picture is written, before the game is taken apart.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(o.dataDir) / "save.db"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(o.dataDir) / "save.db-wal"));
    std::filesystem::remove_all(out);
}

// The window's loop body stands alone, so a caller that may not block (a
// browser's frame callback) drives the game frame by frame.
TEST(WindowLoop, EachTickRunsOneFrameUntilTheFramesRunOut) {
    const auto data = TempDir("tick-data");
    Options o;
    o.demo = true;
    o.dataDir = data.string();
    o.frames = 3;
    GameApp app(o);
    ASSERT_EQ(app.Start(), 0);
    // The final 0 keeps a driver that the environment has already chosen. It has to be set before
    // the host is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    engine::WindowOptions wo;
    wo.vsync = false;
    std::unique_ptr<RenderHost> host = RenderHost::Create(app, wo, &why);
    if (!host) GTEST_SKIP() << "no offscreen GL here: " << why;
    {
        // The loop refers to the host, so its scope ends before the host is reset, and the host in
        // turn goes before the game it was created on.
        WindowLoop loop(app, *host, o);
        EXPECT_TRUE(loop.Tick());
        EXPECT_EQ(app.framesRun(), 1);
        EXPECT_TRUE(loop.Tick());
        // Tick runs its frame and then tells whether to go on, so the last frame is still run
        // although the answer is false; the count of 3 below confirms it.
        EXPECT_FALSE(loop.Tick()) << "the third of three frames ends the loop";
        EXPECT_EQ(app.framesRun(), 3);
    }
    host.reset();
    std::filesystem::remove_all(data);
}

// Where no window can be shown the program runs headless, and it must be the
// run --headless makes: same screen, so the same last frame. Asked for nothing,
// it lets the bot play a level, as --autoplay 1 would.
TEST(WindowLoop, WithoutADisplayTheRunIsTheHeadlessOne) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    uint64_t digests[2] = {};
    for (int headless = 0; headless < 2; ++headless) {
        // Each run gets a data folder of its own, so the second does not start from what the first
        // saved.
        const auto data = TempDir(headless ? "fallback-headless" : "fallback-window");
        Options o;
        o.contentDir = (std::filesystem::path(COPTERS_SOURCE_DIR) / "content").string();
        o.dataDir = data.string();
        o.headless = headless == 1;
        // The window run is given no level count, so the one level it plays must come from the
        // fallback itself.
        o.autoplayLevels = headless ? 1 : 0;  // the window falls back only without a frame count
        GameApp app(o);
        ASSERT_EQ(app.Start(), 0);
        testing::internal::CaptureStdout();
        const int status = headless ? RunHeadless(app, o) : RunWindow(app, o);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_NE(said.find("level 1 (layout 0): "), std::string::npos) << said;
        if (!headless) {
            EXPECT_NE(said.find("there is no display here"), std::string::npos) << said;
        }
        EXPECT_EQ(engine::Screen::width(), engine::Screen::kDefaultWidth);
        EXPECT_EQ(engine::Screen::height(), engine::Screen::kDefaultHeight);
        // The digest takes no argument and reads the state of the game that has just run, so it is
        // taken while that game still exists and before the next one is made.
        digests[headless] = FrameDigest();
        std::filesystem::remove_all(data);
    }
    EXPECT_EQ(digests[0], digests[1]);
}

TEST(InputScript, ABadLineStopsTheRunNamingFileAndLine) {
    const auto dir = TempDir("script");
    // The first line is good and the second is not, so the expected "taps.txt:2" also shows that
    // lines count from 1.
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
    // At 60 frames a second the press falls on frame 15, between the shots at frames 10 and 30. No
    // release follows, so the button is still down in the second shot.
    Write(dir / "press.txt", "t=0.25 press 270 115\n");
    Options o;
    o.demo = true;
    o.inputScript = (dir / "press.txt").string();
    ScreenshotRun run(o);
    if (!run.ready()) GTEST_SKIP() << run.why();
    const glm::ivec2 onButton(150, 115);
    run.StepTo(10);
    const glm::u8vec4 before = run.Capture().At(onButton.x, onButton.y);
    run.StepTo(30);
    const glm::u8vec4 held = run.Capture().At(onButton.x, onButton.y);
    EXPECT_TRUE(shots::Near(before, {0.16f, 0.62f, 1.0f}, 3)) << shots::Describe(before);
    // The pressed tint is 0.78 of the plain colour: full blue drops from 255 to about 199.
    EXPECT_TRUE(shots::Near(held, glm::vec3(0.16f, 0.62f, 1.0f) * 0.78f, 3)) << shots::Describe(held);
    std::filesystem::remove_all(dir);
}

}  // namespace
