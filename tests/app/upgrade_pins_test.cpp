// --upgrade-steps: the bot plays the real scene with the copter steps and zone
// levels it was given, buys none of them, and the copters fire with them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/bot.h"
#include "app/upgrade_pins.h"
#include "engine/content/record.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "game/combat/enemy.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/upgradable.h"
#include "game/shared/zone_progress.h"
#include "game/squad/bullet.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/ui/ui_instance.h"
#include "game/ui/upgradable_ui.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

// Runs the scene in two stretches, first until the controller reports the start and then twelve
// seconds of play, and afterwards reads the result in four places: the records, the saved
// settings, the shop buttons and the live objects.
TEST(UpgradePinsTest, TheCoptersFireWithTheHeldStepsAndTheBotBuysNone) {
    copters_test::ContentWorld c;
    ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
    // A later level with the save's own steps at 2 and 9 and money for many more.
    SettingsStore::SetInt("Level", 3);
    SettingsStore::SetInt("LevelPassed", 12);
    SettingsStore::SetInt("Money", 100000);
    // The saved steps lie on both sides of the held ones, 2 below 3 and 9 above 6, so a hold that
    // could only raise a step would fail on the fire rate.
    SettingsStore::SetInt(ZoneProgress::kDamageKey, 2);
    SettingsStore::SetInt(ZoneProgress::kFireRateKey, 9);
    // Loaded after the settings are written, since the scene is set up from them.
    c.w.engine().LoadScene(1);
    UpgradePins pins;
    std::string error;
    ASSERT_TRUE(UpgradePins::Parse("damage=3,firerate=6,killbonus=2", pins, error)) << error;
    Bot bot(c.input, 1.0, 1, pins);

    // Looks the controller up afresh on each call and counts a null one as not started, so it can
    // be asked from the first frame on.
    auto started = [] {
        auto* controller = FindObjectOfType<Controllers::Controller>();
        return controller && controller->_gameStart;
    };
    int frame = 0;
    // Gives up after 480 frames; the assertion behind the loop tells a real start from running out
    // of frames.
    for (; frame < 60 * 8 && !started(); ++frame) {
        bot.BeforeFrame();
        c.w.Step();
        if (std::optional<std::string> notice = bot.AfterFrame()) ADD_FAILURE() << "bought a held step: " << *notice;
    }
    ASSERT_TRUE(started());
    // Comparing the money with its starting amount catches a purchase even if no notice was given
    // for it.
    EXPECT_EQ(UIInstance::instance->money, 100000) << "nothing was bought";
    // Twelve seconds into the run: the copters have fired and the first riders are out.
    for (int f = 0; f < 60 * 12; ++f) {
        bot.BeforeFrame();
        c.w.Step();
        bot.AfterFrame();
    }

    auto* stats = Records::Get<CopterStatsData>("CopterStatsData");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->DamageIncrementer, 3);
    EXPECT_EQ(stats->FireRateIncrementer, 6);
    EXPECT_EQ(SettingsStore::GetInt(ZoneProgress::kDamageKey), 3) << "the next scene is set up with them too";
    EXPECT_EQ(SettingsStore::GetInt(ZoneProgress::kFireRateKey), 6);
    // A button that is not for damage is taken to be the fire-rate one, so it has to show 6.
    for (const Ref<UpgradableUI>& b : UIInstance::instance->_upgradeButtons)
        EXPECT_EQ(b->_level, b->_upgradeType == UpgradeType::Damage ? 3 : 6) << "the shop shows the held step";

    const Scene& scene = Engine::Get().activeScene();
    std::vector<Copter*> copters = scene.FindObjectsOfType<Copter>();
    int fired = 0;
    for (Copter* copter : copters) {
        if (!copter->gameObject()->activeInHierarchy()) continue;
        EXPECT_EQ(copter->Attack(), copter->copterBase._attack * 3);
        // Steps shorten this value: a base of 1.0 with 0.05 a step would give 0.7 after six.
        EXPECT_FLOAT_EQ(copter->Firerate(), copter->copterBase._fireRate - 6 * stats->_fireRatePerStep);
        // Entries can be empty references, so each is tested before it is read.
        for (const Ref<Bullet>& bullet : copter->bullets)
            if (bullet) {
                EXPECT_EQ(bullet->_damage, copter->copterBase._attack * 3);
                ++fired;
            }
    }
    // Without this count the checks above would pass with no bullet in flight.
    EXPECT_GT(fired, 0) << "the squad has fired";

    // The riders pay the held kill-bonus level: its base pay and two levels' more a kill.
    auto* killBonus = Records::Get<Upgradable>("EnemyKillBonus");
    ASSERT_NE(killBonus, nullptr);
    const UpgradeLevel& kill = killBonus->upgradeLevels[0];
    EXPECT_EQ(kill.Level, 2);
    EXPECT_EQ(SaveStore::GetInt(ZoneProgress::LevelKey(UpgradeZoneType::EnemyKillBonus, 1)), 2);
    std::vector<Enemy*> riders = scene.FindObjectsOfType<Enemy>();
    int paying = 0;
    for (Enemy* rider : riders)
        if (rider->gameObject()->activeInHierarchy() && rider->_killBonusTimes == 1) {
            // With a LevelShow of 10 and a LevelAdd of 5, level 2 pays 20.
            EXPECT_EQ(rider->_dieMoney, kill.LevelShow + 2 * kill.LevelAdd);
            ++paying;
        }
    EXPECT_GT(paying, 0) << "riders are out";
    EXPECT_EQ(Records::Get<Upgradable>("WinBonus")->upgradeLevels[0].Level, 0) << "a zone not held is left alone";
}

}  // namespace
