// A layout added in content alone: the checker asks every per-level list to
// grow with it, and once they have the game shows it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/settings_store.h"
#include "tests/game/flow/content_world.h"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json Read(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}
void Write(const fs::path& p, const json& doc) { std::ofstream(p, std::ios::trunc) << doc.dump(1); }

json& Named(json& list, const std::string& name) {
    for (json& o : list)
        if (o.value("name", "") == name) return o;
    ADD_FAILURE() << "no object " << name;
    return list[0];
}

// The game's content with an eleventh layout, a copy of the tenth, listed in
// the game scene with a track follower of its own.
struct ContentWithElevenLayouts {
    fs::path root = fs::temp_directory_path() / ("copters-added-layout-" + std::to_string(::getpid()));

    ContentWithElevenLayouts() {
        fs::remove_all(root);
        fs::copy(fs::path(COPTERS_SOURCE_DIR) / "content", root, fs::copy_options::recursive);
        fs::copy_file(root / "layouts/Level9.json", root / "layouts/Level10.json");
        json game = Read(root / "scenes/Game.json");
        json& tracks = Named(game["objects"], "Tracks")["children"];
        json track = Named(tracks, "Track 9");
        track["name"] = "Track 10";
        tracks.push_back(track);
        json& controller = Named(game["objects"], "LevelController")["components"][0];
        controller["levels"].push_back("prefab:Level10");
        controller["spline"].push_back("/Tracks/Track 10#SplineFollower");
        Write(root / "scenes/Game.json", game);
    }
    ~ContentWithElevenLayouts() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The per-level lists of the records, each given one more entry like its last.
    void LengthenRecords() const {
        for (const auto& [file, field] : {std::pair{"records/EnemyStats.json", "HealthOnLevel"},
                                          {"records/EnemyStatsTutorial.json", "HealthOnLevel"},
                                          {"records/SpawnData.json", "_bossesOnLevel"}}) {
            json doc = Read(root / file);
            doc[field].push_back(doc[field].back());
            Write(root / file, doc);
        }
    }
};

TEST(AddedLayoutTest, AnEleventhLayoutNeedsEveryPerLevelListAndIsThenShown) {
    ContentWithElevenLayouts content;
    {
        copters_test::ContentWorld cw(1234, content.root);
        ASSERT_FALSE(cw.loaded.ok());
        const std::string report = cw.loaded.Report();
        for (const char* line :
             {"records/EnemyStats.json: HealthOnLevel: ", "records/EnemyStatsTutorial.json: HealthOnLevel: ",
              "records/SpawnData.json: _bossesOnLevel: "})
            EXPECT_NE(report.find(std::string(line) + "a per-level list needs at least 11 entries (one per entry of "
                                                      "LevelController.levels), has 10"),
                      std::string::npos)
                << report;
    }

    content.LengthenRecords();
    copters_test::ContentWorld cw(1234, content.root);
    ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    // A player the draw gave the new layout.
    SettingsStore::SetInt("Level", 10);
    SettingsStore::SetInt("LevelPassed", 12);
    cw.w.engine().LoadScene(0);
    ASSERT_TRUE(cw.w.StepUntil([] { return SceneManager::ActiveSceneIndex() == 1; }, 120));
    cw.w.Step();
    EXPECT_EQ(LevelManager::layoutCount, 11);
    EXPECT_EQ(LevelManager::_numberOfLevel, 10) << "a stored 10 names a layout now";
    Scene& s = SceneManager::GetActiveScene();
    EXPECT_NE(s.Find("Level10(Clone)"), nullptr);
    EXPECT_NE(s.Find("Tracks/Track 10/Player"), nullptr);
}

}  // namespace
