// The game's own state lives in the world: what one run changes, the next run
// in the same process starts without, as a restarted game would.
#include <gtest/gtest.h>

#include "engine/testing/test_world.h"
#include "game/analytics/analytics_events.h"
#include "game/flow/level_manager.h"
#include "game/flow/stored_time.h"
#include "game/ui/ui_types.h"
// The wallet's header needs the panels it refers to complete.
#include "game/ui/offline_panel.h"
#include "game/ui/ui_instance.h"
#include "game/ui/upgradable_ui.h"

using namespace engine;

namespace {

TEST(GameWorldState, TheNextWorldStartsFromTheDefaults) {
    RegisterUiGameTypes();
    const StoredTime::Moment fixed{std::chrono::seconds{1798000000}};
    {
        TestWorld w;
        LevelManager::_numberOfLevel = 7;
        LevelManager::_passedLevel += 40;
        AnalyticsEvents::_isInitialized = true;
        StoredTime::SetNowForTests(fixed);
        // The first wallet of a world takes the slot as it wakes.
        UIInstance* wallet = w.Create("UI")->AddComponent<UIInstance>();
        ASSERT_EQ(UIInstance::instance.Get(), wallet);
        ASSERT_EQ(StoredTime::Now(), fixed);
    }
    TestWorld w;
    EXPECT_EQ(LevelManager::_numberOfLevel, 0);
    EXPECT_EQ(LevelManager::_passedLevel, 1);
    EXPECT_FALSE(AnalyticsEvents::_isInitialized);
    EXPECT_FALSE(UIInstance::instance);
    EXPECT_EQ(UIInstance::instance.Get(), nullptr);
    EXPECT_NE(StoredTime::Now(), fixed) << "the clock runs again";
}

// The counters keep a plain number's arithmetic, writing to the world's copy.
TEST(GameWorldState, CountersReadAndWriteLikePlainNumbers) {
    TestWorld w;
    LevelManager::_passedLevel = 5;
    ++LevelManager::_passedLevel;
    LevelManager::_passedLevel += 2;
    const int32_t passed = LevelManager::_passedLevel;
    EXPECT_EQ(passed, 8);
    EXPECT_EQ(LevelManager::_passedLevel - 1, 7);
    EXPECT_EQ(std::to_string(LevelManager::_passedLevel), "8");
}

}  // namespace
