// The bot visits the base after a won run and pays into the cheapest zone.
#include <gtest/gtest.h>

#include "app/bot.h"
#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "game/base/upgradable_player.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

TEST(BotBaseVisitTest, AfterAWonRunTheBotPaysItsLoadIntoTheCheapestZoneAndGoesOn) {
    copters_test::ContentWorld c;
    ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
    SettingsStore::SetInt("Level", 1);
    SettingsStore::SetInt("LevelPassed", 2);
    // The win bonus is cheapest; some is paid already.
    SaveStore::SetInt("BuyWinBonus", 3);
    c.w.engine().LoadScene(1);
    Bot bot(c.input);
    std::vector<std::string> lines;
    std::optional<LevelRecord> record;
    bool won = false;
    for (int frame = 0; frame < 60 * 60 && LevelManager::_passedLevel == 2; ++frame) {
        bot.BeforeFrame();
        c.w.Step();
        if (auto line = bot.AfterFrame()) {
            lines.push_back(*line);
            record = bot.TakeRecord();
        }
        // The finish line's verdict on a later layout, a few seconds into the run.
        if (!won && Time::time() > 4.0f && UIInstance::instance) {
            UIInstance::instance->CheckLevel();
            won = true;
        }
    }
    ASSERT_EQ(LevelManager::_passedLevel, 3) << "the bot claimed the reward after the base";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("won"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("base: WinBonus paid "), std::string::npos) << lines[0];
    EXPECT_GT(SaveStore::GetInt("BuyWinBonus"), 3) << "the load went into the zone";
    // The report's row tells the same: what was paid, at the squad's copters and kills.
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->won);
    EXPECT_EQ(record->paidAtBase, SaveStore::GetInt("BuyWinBonus") - 3);
    EXPECT_NE(lines[0].find("paid " + std::to_string(record->paidAtBase)), std::string::npos) << lines[0];
    EXPECT_GE(record->coptersMost, record->coptersEnd);
    EXPECT_GT(record->coptersEnd, 0) << "counted before the copters merged into the carrier";
}

}  // namespace
