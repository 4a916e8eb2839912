// A designer saves a content file while the game runs: the level starts over
// from the new content, or, when it is broken, goes on with the old one and
// shows the checker's messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/content_error_overlay.h"
#include "app/content_watch.h"
#include "app/game_app.h"
#include "engine/core/engine.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test processes that run side by side out of each other's folders, and the
// first removal clears what an earlier process with the same id left behind.
fs::path FreshDir(const std::string& name) {
    auto p = fs::temp_directory_path() / ("copters-reload-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the first transform whose object name starts with "Obstacle" (rfind from position 0 is a
// prefix test), or null while the level has not built one yet.
engine::Transform* FindObstacle(GameApp& app) {
    for (engine::GameObject* root : app.engine().activeScene().GetRootGameObjects())
        for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>())
            if (t->gameObject()->name().rfind("Obstacle", 0) == 0) return t;
    return nullptr;
}

// The layout's one obstacle, where the game placed it; the level builds its
// pieces in its first frames.
engine::Vec3 ObstaclePosition(GameApp& app) {
    // Frames are stepped only while there is no obstacle, at most 60 of them, which is one second
    // of game time. Once it stands, asking for its position does not move the game on.
    for (int i = 0; i < 60 && !FindObstacle(app); ++i) app.Frame(1.0f / 60.0f);
    if (engine::Transform* t = FindObstacle(app)) return t->position();
    ADD_FAILURE() << "no obstacle in the scene";
    return {};
}

// Each test plays on its own copy of the content, so it can spoil the layout without touching the
// source tree. The members initialise in order: layout is built from content and has to stay below
// it.
struct ReloadFixture : testing::Test {
    fs::path content = FreshDir("content");
    fs::path data = FreshDir("data");
    fs::path layout = content / "layouts" / "Level0.json";
    std::unique_ptr<GameApp> app;

    void SetUp() override {
        fs::copy(fs::path(COPTERS_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        Options o;
        o.contentDir = content.string();
        o.dataDir = data.string();
        o.headless = true;
        app = std::make_unique<GameApp>(o);
        ASSERT_EQ(app->Start(), 0);
        // The game begins in the loading scene, so frames run until scene 1 is active, for two
        // seconds at most. The assertion after the loop tells a timeout from a hand-over.
        for (int i = 0; i < 120 && app->engine().activeScene().buildIndex() != 1; ++i) app->Frame(1.0f / 60.0f);
        ASSERT_EQ(app->engine().activeScene().buildIndex(), 1) << "the game scene of the first level stands";
    }
    void TearDown() override {
        // The game goes first, because it was started on these two folders and they must outlast
        // it.
        app.reset();
        fs::remove_all(content);
        fs::remove_all(data);
    }
};

}  // namespace

TEST_F(ReloadFixture, AMovedPieceStandsAtItsNewPlaceAfterTheReload) {
    ContentWatch watch(content);
    // The watch is made before the edit, and the untouched folder must not count as a change;
    // otherwise the later true would prove nothing.
    EXPECT_FALSE(watch.Changed());
    const engine::Vec3 before = ObstaclePosition(*app);

    std::string moved = Read(layout);
    // The edit works on the exact text of the shipped layout. Going from 113 to 53 is 60 units,
    // and the check below asks only for more than 40.
    const std::string was = "\"distance\": 113";
    const size_t at = moved.find(was);
    ASSERT_NE(at, std::string::npos) << "the obstacle's distance is in the layout";
    moved.replace(at, was.size(), "\"distance\": 53");
    std::ofstream(layout) << moved << "\n";  // one byte longer: a change even within the clock's tick
    EXPECT_TRUE(watch.Changed()) << "the watch sees the saved file";
    EXPECT_FALSE(watch.Changed()) << "once";

    EXPECT_EQ(app->ReloadContent(), "");
    app->Frame(1.0f / 60.0f);
    EXPECT_EQ(app->engine().activeScene().buildIndex(), 1) << "the level starts over, not the loading screen";
    const engine::Vec3 after = ObstaclePosition(*app);
    EXPECT_GT(glm::length(after - before), 40.0f) << "60 units nearer along the track";
    EXPECT_EQ(ShownContentErrors(app->engine().activeScene()), "");
}

TEST_F(ReloadFixture, BrokenContentLeavesTheLevelRunningAndSaysWhy) {
    const engine::Vec3 before = ObstaclePosition(*app);
    // Counted once the level stands, and compared again 30 frames after the failed reload, so that
    // a switch that comes late is caught too.
    const uint64_t scenes = app->engine().scenesSwitched();
    // JSON cut off after a key. The temporary stream closes at the end of the statement, so the
    // broken text is in the file before the reload reads it.
    std::ofstream(layout) << "{ \"track\": ";

    testing::internal::CaptureStderr();
    const std::string report = app->ReloadContent();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("Level0.json"), std::string::npos) << report;
    for (int i = 0; i < 30; ++i) app->Frame(1.0f / 60.0f);
    EXPECT_EQ(app->engine().scenesSwitched(), scenes) << "the running level was left alone";
    EXPECT_EQ(ObstaclePosition(*app), before);
    const std::string shown = ShownContentErrors(app->engine().activeScene());
    EXPECT_NE(shown.find("Level0.json"), std::string::npos) << shown;

    // Mended, the next reload installs it and the messages go with the old scene.
    fs::copy_file(fs::path(COPTERS_SOURCE_DIR) / "content" / "layouts" / "Level0.json", layout,
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(app->ReloadContent(), "");
    EXPECT_EQ(ShownContentErrors(app->engine().activeScene()), "");
}
