/*
 * Checks which scenery a level shows: water, buildings or neither, depending on the passed level.
 * Two tests build a small world with an EnviromentController and look at it after one step; the
 * last runs the content checks on the game's own files with one band altered.
 */
#include "game/flow/enviroment_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "engine/testing/test_world.h"
#include "game/flow/level_manager.h"
#include "game/game_types.h"

using namespace engine;

namespace {

TEST(EnviromentControllerTest, SceneryByLevel) {
    struct Case {
        int level;
        bool water;      // water after set-up (the scene starts with water on)
        bool buildings;  // buildings after set-up (the scene starts with them off)
    };
    // Many levels sit on either side of a change: 1 shows neither, 2 to 6 water, 7 to 11
    // buildings, and 12 water again.
    const Case cases[] = {
        {1, false, false}, {2, true, false},  {6, true, false},  {7, false, true},  {11, false, true},
        {12, true, false}, {17, false, true}, {21, false, true}, {22, true, false}, {27, true, false},
        {31, true, false}, {32, false, true}, {36, false, true}, {37, true, false},
    };
    TypeRegistry::RegisterComponent<EnviromentController>("EnviromentController");
    for (const Case& c : cases) {
        TestWorld w;
        // Set before the step, in which the controller reads it and switches the objects.
        LevelManager::_passedLevel = c.level;
        GameObject* water = w.Create("water");
        GameObject* buildings = w.Create("buildings");
        buildings->SetActive(false);
        auto* env = w.Create("env")->AddComponent<EnviromentController>();
        env->_water = water;
        env->BUILDINGS = buildings;
        w.Step();
        EXPECT_EQ(water->activeSelf(), c.water) << "level " << c.level;
        EXPECT_EQ(buildings->activeSelf(), c.buildings) << "level " << c.level;
    }
}

TEST(EnviromentControllerTest, TheScenesBandsDecideWhichLevelsShowBuildings) {
    TypeRegistry::RegisterComponent<EnviromentController>("EnviromentController");
    for (const int level : {4, 5, 6, 7}) {
        TestWorld w;
        LevelManager::_passedLevel = level;
        GameObject* buildings = w.Create("buildings");
        buildings->SetActive(false);
        auto* env = w.Create("env")->AddComponent<EnviromentController>();
        env->BUILDINGS = buildings;
        // Both ends belong to the band, so 5 and 6 show buildings while 4 and 7 do not.
        env->_buildingBands = {{5, 6}};
        w.Step();
        EXPECT_EQ(buildings->activeSelf(), level == 5 || level == 6) << "level " << level;
    }
}

TEST(EnviromentControllerTest, ABandOverTheFirstLevelIsRefused) {
    RegisterEngineTypes();
    RegisterGameTypes();
    InstallContentSeams();
    std::vector<ContentError> errors;
    ContentFiles files = ContentFiles::Read(std::filesystem::path(COPTERS_SOURCE_DIR) / "content", errors);
    ASSERT_TRUE(errors.empty());
    // The unchanged content must pass first, so that the later refusal can only come from the
    // edit.
    ASSERT_TRUE(CheckContentFiles(files).ok());
    std::string& text = files.files["scenes/Game.json"];
    const size_t at = text.find("{\"_first\": 7,");
    ASSERT_NE(at, std::string::npos);
    // The 13 characters are the whole searched text. Since text is a reference into files, the
    // edit is what the second check reads.
    text.replace(at, 13, "{\"_first\": 1,");
    const ContentCheckResult result = CheckContentFiles(files);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.Report().find("scenes/Game.json"), std::string::npos) << result.Report();
    EXPECT_NE(result.Report().find("_first"), std::string::npos) << result.Report();
}

}  // namespace
