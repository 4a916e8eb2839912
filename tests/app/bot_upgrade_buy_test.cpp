// The bot buys copter upgrades on the pre-run panel of a later layout, by
// tapping the buttons, before it starts the run: the real scene, a few seconds.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/bot.h"
#include "engine/store/settings_store.h"
#include "game/squad/controller.h"
#include "game/squad/copter_stats_data.h"
#include "game/ui/upgradable_ui.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

struct Case {
    int32_t money;
    int32_t damageStep;    // after buying
    int32_t fireRateStep;  // after buying
    int32_t moneyLeft;
    int bought;
    const char* text;
    int32_t cost;
};

TEST(BotUpgradeBuyTest, TapsTheCheaperWantedUpgradeWhileTheWalletCoversItThenStartsTheRun) {
    const Case cases[] = {
        // Too little for either button: nothing is tapped, the run starts.
        {9, 1, 1, 9, 0, "", 0},
        // 10 + 20 + 30: damage to its limit, and fire rate (50) is out of reach.
        {60, 4, 1, 0, 3, "damage +3 to 4", 60},
        // Past damage's limit the money goes to fire rate: 60, then 50 and 68, leaving 22 (< 92).
        {200, 4, 3, 22, 5, "damage +3 to 4, fire rate +2 to 3", 178},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("money " + std::to_string(k.money));
        copters_test::ContentWorld c;
        ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
        SettingsStore::SetInt("Level", 1);
        SettingsStore::SetInt("LevelPassed", 2);
        SettingsStore::SetInt("Money", k.money);
        c.w.engine().LoadScene(1);
        Bot bot(c.input);
        auto* stats = static_cast<CopterStatsData*>(Records::Find("CopterStatsData"));
        ASSERT_NE(stats, nullptr);
        ASSERT_EQ(stats->DamageIncrementer, 1);
        ASSERT_EQ(stats->FireRateIncrementer, 1);

        // Until the run starts: the steering controller has taken its first tap.
        auto started = [] {
            auto* controller = FindObjectOfType<Controllers::Controller>();
            return controller && controller->_gameStart;
        };
        int frame = 0;
        for (; frame < 60 * 8 && !started(); ++frame) {
            bot.BeforeFrame();
            c.w.Step();
            ASSERT_FALSE(bot.AfterFrame());
        }
        ASSERT_TRUE(started()) << "the bot starts the run once it has bought what it can";
        EXPECT_EQ(stats->DamageIncrementer, k.damageStep);
        EXPECT_EQ(stats->FireRateIncrementer, k.fireRateStep);
        ASSERT_TRUE(UIInstance::instance);
        EXPECT_EQ(UIInstance::instance->money, k.moneyLeft) << "each step paid its price from the wallet";
        EXPECT_EQ(SettingsStore::GetInt("Money"), k.moneyLeft);
        for (const Ref<UpgradableUI>& b : UIInstance::instance->_upgradeButtons)
            EXPECT_EQ(b->_level, b->_upgradeType == UpgradeType::Damage ? k.damageStep : k.fireRateStep);

        // The level's record tells what was bought: lose the run and let the bot restart it.
        UIInstance::instance->Lose(0.0f);
        std::optional<std::string> line;
        for (int f = 0; f < 60 * 6 && !line; ++f) {
            bot.BeforeFrame();
            c.w.Step();
            line = bot.AfterFrame();
        }
        ASSERT_TRUE(line);
        std::optional<LevelRecord> record = bot.TakeRecord();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->upgradesBought, k.bought);
        EXPECT_EQ(record->upgrades, k.text);
        EXPECT_EQ(record->upgradesCost, k.cost);
        EXPECT_EQ(record->moneyBefore, k.money);
        EXPECT_EQ(line->find("bought") != std::string::npos, k.bought > 0) << *line;
    }
}

}  // namespace
