// Bought upgrades outlive a restart of the program, and level 1 still resets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "game/shared/zone_progress.h"
#include "game/ui/upgradable_ui.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

// Plays three program runs against the same stored values: one that buys, one that reads the
// purchases back and one that starts over. Two clicks take the damage step from 1 to 3, and one
// click takes the fire rate step from 1 to 2.
TEST(KeptUpgradesTest, CopterUpgradesBoughtOnTheButtonsAreReadBackByANewProgramAndLevelOneResetsThem) {
    GameFixture g;
    SettingsStore::SetInt("Level", 2);
    SettingsStore::SetInt("LevelPassed", 3);
    SettingsStore::SetInt("Money", 500);
    g.LoadGame();
    g.world.Step();
    g.damageButton()->_button->Click();
    g.damageButton()->_button->Click();
    g.fireRateButton()->_button->Click();
    EXPECT_EQ(g.records.copterStats->DamageIncrementer, 3);
    EXPECT_EQ(g.records.copterStats->FireRateIncrementer, 2);

    // A new program run: the records start from their authored values, the store holds the purchases.
    g.world.ReopenStores();
    // The records are objects in memory and outlive the reopened stores. Without setting them
    // back, the 3 and 2 expected below would just be left over from the clicks.
    g.records.copterStats->DamageIncrementer = 1;
    g.records.copterStats->FireRateIncrementer = 1;
    g.LoadGame();
    g.StepThroughLoad();
    EXPECT_EQ(g.records.copterStats->DamageIncrementer, 3);
    EXPECT_EQ(g.records.copterStats->FireRateIncrementer, 2);
    EXPECT_EQ(g.damageButton()->_value, 30) << "the buttons show the kept step";

    // Back on level 1 everything starts over, in the store too.
    SaveStore::SetInt("Level_1WinBonus", 4);
    SettingsStore::SetInt("LevelPassed", 1);
    SettingsStore::SetInt("Level", 0);
    g.LoadGame();
    g.StepThroughLoad();
    EXPECT_EQ(g.records.copterStats->DamageIncrementer, 1);
    EXPECT_EQ(SettingsStore::GetInt(ZoneProgress::kDamageKey), 1);
    EXPECT_EQ(SettingsStore::GetInt(ZoneProgress::kFireRateKey), 1);
    // The fallback of -1 tells a stored 0 from a key that was never written, so the reset must
    // really write each of these keys.
    for (const char* key : {"Level_1WinBonus", "Level_2WinBonus", "Level_1OfflineBonus", "Level_1FreemoneyZone_2"})
        EXPECT_EQ(SaveStore::GetInt(key, -1), 0) << key;
}

TEST(KeptUpgradesTest, AStoredCopterStepBelowOneIsIgnoredWithAWarning) {
    GameFixture g;
    SettingsStore::SetInt("Level", 2);
    SettingsStore::SetInt("LevelPassed", 3);
    SettingsStore::SetInt(ZoneProgress::kDamageKey, 0);
    // A 2 differs from the stored 0 and from the starting step of 1, so finding it afterwards
    // shows that the record was neither overwritten nor reset.
    g.records.copterStats->DamageIncrementer = 2;
    g.LoadGame();
    g.world.Step();
    EXPECT_EQ(g.records.copterStats->DamageIncrementer, 2);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "Settings store: \"DamageIncrementer\" holds 0, not an upgrade step; keeping 2"));
}

// A stored step the shop could never have sold (a hand edit, or a save from a
// broken build) is held at the last one it sells, so no product of steps and
// template values can run away.
TEST(KeptUpgradesTest, AStoredCopterStepPastWhatTheShopSellsIsHeldAtTheLastOne) {
    // The last step is bought at the first price that takes a whole 32-bit wallet.
    for (UpgradeType type : {UpgradeType::Damage, UpgradeType::FireRate}) {
        const int32_t top = UpgradableUI::MaxStep(type);
        EXPECT_EQ(UpgradableUI::Price(type, top - 1), INT32_MAX);
        EXPECT_LT(UpgradableUI::Price(type, top - 2), INT32_MAX);
    }
    const int32_t damageTop = UpgradableUI::MaxStep(UpgradeType::Damage);
    const int32_t fireTop = UpgradableUI::MaxStep(UpgradeType::FireRate);
    GameFixture g;
    SettingsStore::SetInt("Level", 2);
    SettingsStore::SetInt("LevelPassed", 3);
    SettingsStore::SetInt(ZoneProgress::kDamageKey, 1073741824);
    SettingsStore::SetInt(ZoneProgress::kFireRateKey, INT32_MAX);
    g.LoadGame();
    g.world.Step();
    EXPECT_EQ(g.records.copterStats->DamageIncrementer, damageTop);
    EXPECT_EQ(g.records.copterStats->FireRateIncrementer, fireTop);
    EXPECT_EQ(SettingsStore::GetInt(ZoneProgress::kDamageKey), damageTop) << "written back";
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "Settings store: \"DamageIncrementer\" holds 1073741824, past the "
                              "last step the shop sells; reading it as " +
                                  std::to_string(damageTop)));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "Settings store: \"FireRateIncrementer\" holds 2147483647, past the "
                              "last step the shop sells; reading it as " +
                                  std::to_string(fireTop)));
}

}  // namespace
