// Bought upgrades outlive a restart of the program, and level 1 still resets them.
#include <gtest/gtest.h>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "game/base/zone_progress.h"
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

}  // namespace
