#include "game/flow/enviroment_controller.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"
#include "game/flow/level_manager.h"

using namespace engine;

namespace {

TEST(EnviromentControllerTest, SceneryByLevel) {
    struct Case {
        int level;
        bool water;      // water after set-up (the scene starts with water on)
        bool buildings;  // buildings after set-up (the scene starts with them off)
    };
    const Case cases[] = {
        {1, false, false},  {2, true, false},   {6, true, false},   {7, false, true},  {11, false, true},
        {12, true, false},  {17, false, true},  {21, false, true},  {22, true, false}, {27, true, false},
        {31, true, false},  {32, false, true},  {36, false, true},  {37, true, false},
    };
    TypeRegistry::RegisterComponent<EnviromentController>("EnviromentController");
    for (const Case& c : cases) {
        TestWorld w;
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

}  // namespace
