// The whole game on its real content, played by the built-in bot through the
// input system: from the loading screen into the first layout, through the
// waves, the finish and the boss fight to the win, the reward claimed and on
// to level 2. The run is one seeded run, so it repeats exactly. The boss's
// damage numbers show in the fight and are gone once the win panel is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/bot.h"
#include "engine/content/record.h"
#include "engine/core/random.h"
#include "engine/services/analytics_reporter.h"
#include "engine/store/settings_store.h"
#include "game/combat/damage_showing.h"
#include "game/shared/upgradable.h"
#include "game/track/money.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

// Damage numbers that can be seen: switched on and not yet faded out.
int VisibleDamageNumbers() {
    int n = 0;
    for (DamageShowing* d : SceneManager::GetActiveScene().FindObjectsOfType<DamageShowing>())
        for (const Ref<Text>& l : d->damageLabels) n += l && l->gameObject()->activeInHierarchy() && l->color.a > 0.01f;
    return n;
}

TEST(FirstLevelWinTest, TheBotFliesTheFirstLayoutToAWinThatPaysAndIsReported) {
    copters_test::ContentWorld cw;
    ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    Random::InitState(7);
    TestWorld& w = cw.w;
    Bot bot(cw.input);
    w.engine().LoadScene(0);

    std::optional<std::string> line;
    int32_t moneyAtWin = -1;
    int offer = -1;
    int coins = 0;
    int numbersInFight = 0, numbersOverWin = 0;
    for (int frame = 0; frame < 60 * 120 && !line; ++frame) {
        const bool winShown =
            UIInstance::instance && UIInstance::instance->winPanel && UIInstance::instance->winPanel->activeSelf();
        int& most = winShown ? numbersOverWin : numbersInFight;
        most = std::max(most, VisibleDamageNumbers());
        if (UIInstance* wallet = UIInstance::instance.Get();
            wallet && wallet->winPanel && wallet->winPanel->activeSelf()) {
            // What the run paid and what the reward screen offers, just before the bot claims it.
            moneyAtWin = wallet->money;
            offer =
                std::stoi(SceneManager::GetActiveScene().Find("UI/WinPanel/Reward/Offer")->GetComponent<Text>()->text);
            coins = 0;
            for (Money* m : SceneManager::GetActiveScene().FindObjectsOfType<Money>(true))
                if (!m->gameObject()->activeSelf()) coins += m->moneyAdd;
        }
        bot.BeforeFrame();
        w.Step();
        line = bot.AfterFrame();
    }
    ASSERT_TRUE(line) << "the run ends within two minutes";
    EXPECT_EQ(line->rfind("level 1 (layout 0): won", 0), 0u) << *line;
    const Bot::Tally& t = bot.tally();
    EXPECT_EQ(t.bosses, 1) << *line;
    EXPECT_GT(t.shot, 0) << *line;
    EXPECT_GT(numbersInFight, 0) << "hits on the boss show their damage";
    EXPECT_EQ(numbersOverWin, 0) << "no damage number of the run hangs over the win panel";

    // Every coin taken and every kill (the kill bonus's base pay each, no level
    // bought yet) is in the wallet; the claim adds the offer, and all of it is stored.
    EXPECT_GT(coins, 0);
    const Upgradable* killBonus = Records::Get<Upgradable>("EnemyKillBonus");
    ASSERT_NE(killBonus, nullptr);
    const int32_t perKill = killBonus->upgradeLevels[0].LevelShow;
    EXPECT_EQ(moneyAtWin, coins + perKill * (t.shot + t.blown)) << *line;
    ASSERT_GT(offer, 0);
    EXPECT_EQ(SettingsStore::GetInt("Money"), moneyAtWin + offer);

    ASSERT_TRUE(w.StepUntil([] { return LevelManager::_passedLevel == 2; }, 600));
    std::string lastEnd;
    for (const AnalyticsEvent& e : AnalyticsReporter::Reported())
        if (e.event == "level_end") lastEnd = e.ToJsonLine();
    EXPECT_NE(lastEnd.find("\"level_number\":1"), std::string::npos) << lastEnd;
    EXPECT_NE(lastEnd.find("\"result\":\"win\""), std::string::npos) << lastEnd;
}

}  // namespace
