// The bot buys copter upgrades on the pre-run panel of a later layout, by
// tapping the buttons, before it starts the run: the real scene, a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/bot.h"
#include "engine/store/settings_store.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/zone_progress.h"
#include "game/squad/controller.h"
#include "game/ui/upgradable_ui.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

struct Case {
    int32_t money;
    int32_t damageFrom, fireRateFrom;  // the steps bought in earlier runs
    int32_t damageTo, fireRateTo;      // after buying
    const char* text;
};

// What the steps from..to cost at the scene's button, one price at a time.
int32_t Cost(UpgradeType type, int32_t from, int32_t to) {
    int32_t sum = 0;
    for (const Ref<UpgradableUI>& b : UIInstance::instance->_upgradeButtons)
        if (b->_upgradeType == type)
            for (int32_t step = from; step < to; ++step) sum += b->PriceOf(step);
    return sum;
}

TEST(BotUpgradeBuyTest, TapsTheCheaperWantedUpgradeWhileTheWalletCoversItThenStartsTheRun) {
    const Case cases[] = {
        // Too little for either button: nothing is tapped, the run starts.
        {9, 1, 1, 1, 1, ""},
        // 10 for damage step 2; fire rate (87) and damage step 3 (900) are out of reach.
        {60, 1, 1, 2, 1, "damage +1 to 2"},
        // The cheaper wanted step first: damage 10, then fire rate 87 and 300, leaving 203 (< 650 and 900).
        {600, 1, 1, 2, 3, "damage +1 to 2, fire rate +2 to 3"},
        // Plenty of money, but the shop sells damage to step 4 and fire rate to step 15 only.
        {100000, 1, 6, 4, 15, "damage +3 to 4, fire rate +9 to 15"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("money " + std::to_string(k.money));
        copters_test::ContentWorld c;
        ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
        SettingsStore::SetInt("Level", 1);
        SettingsStore::SetInt("LevelPassed", 2);
        SettingsStore::SetInt("Money", k.money);
        SettingsStore::SetInt(ZoneProgress::kDamageKey, k.damageFrom);
        SettingsStore::SetInt(ZoneProgress::kFireRateKey, k.fireRateFrom);
        c.w.engine().LoadScene(1);
        Bot bot(c.input);
        auto* stats = Records::Get<CopterStatsData>("CopterStatsData");
        ASSERT_NE(stats, nullptr);

        // Until the run starts: the steering controller has taken its first tap.
        auto started = [] {
            auto* controller = FindObjectOfType<Controllers::Controller>();
            return controller && controller->_gameStart;
        };
        // Each tap is announced, with its price, before its click takes the money.
        int32_t announced = 0;
        int taps = 0;
        for (int frame = 0; frame < 60 * 8 && !started(); ++frame) {
            bot.BeforeFrame();
            c.w.Step();
            if (std::optional<std::string> notice = bot.AfterFrame()) {
                ASSERT_EQ(notice->rfind("bot: taps to buy ", 0), 0u) << *notice;
                EXPECT_EQ(UIInstance::instance->money, k.money - announced)
                    << "announced before it is paid: " << *notice;
                announced += std::stoi(notice->substr(notice->rfind(' ') + 1));
                ++taps;
                EXPECT_FALSE(bot.TakeRecord()) << "a purchase is no level";
            }
        }
        ASSERT_TRUE(started()) << "the bot starts the run once it has bought what it wants";
        EXPECT_EQ(stats->DamageIncrementer, k.damageTo);
        EXPECT_EQ(stats->FireRateIncrementer, k.fireRateTo);
        ASSERT_TRUE(UIInstance::instance);
        const int32_t cost = Cost(UpgradeType::Damage, k.damageFrom, k.damageTo) +
                             Cost(UpgradeType::FireRate, k.fireRateFrom, k.fireRateTo);
        EXPECT_EQ(UIInstance::instance->money, k.money - cost) << "each step paid its price from the wallet";
        EXPECT_EQ(SettingsStore::GetInt("Money"), k.money - cost);
        EXPECT_EQ(announced, cost) << "every purchase was announced with its price";
        EXPECT_EQ(taps, (k.damageTo - k.damageFrom) + (k.fireRateTo - k.fireRateFrom));
        for (const Ref<UpgradableUI>& b : UIInstance::instance->_upgradeButtons)
            EXPECT_EQ(b->_level, b->_upgradeType == UpgradeType::Damage ? k.damageTo : k.fireRateTo);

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
        const int bought = (k.damageTo - k.damageFrom) + (k.fireRateTo - k.fireRateFrom);
        EXPECT_EQ(record->upgradesBought, bought);
        EXPECT_EQ(record->upgrades, k.text);
        EXPECT_EQ(record->upgradesCost, cost);
        EXPECT_EQ(record->moneyBefore, k.money);
        EXPECT_EQ(line->find("bought") != std::string::npos, bought > 0) << *line;
    }
}

}  // namespace
