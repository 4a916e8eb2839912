/*
 * Checks upgrade prices, first as a plain function of kind and step, then through the two buttons
 * of a loaded game scene. The scene tests each build their own GameFixture, put steps into the
 * shared copterStats if they need other than the first, and then call Start, which saves the money
 * and loads the scene. From there a click should move wallet, step and labels together, and
 * ExpectButton reads back what the player would see. Limits and price lists are written onto a
 * live button, so those tests refresh it by hand.
 */
#include "game/ui/upgradable_ui.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/store/settings_store.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

TEST(UpgradableUITest, PricesByStep) {
    // Entry 0 is the price at step 1, hence the step - 1 below. Each price is about 1.35 times the
    // one before, while damage simply costs 10 more a step.
    const int32_t fireRate[] = {50, 68, 92, 124, 168, 227, 306, 413, 558, 753};
    for (int32_t step = 1; step <= 10; ++step) {
        EXPECT_EQ(UpgradableUI::Price(UpgradeType::FireRate, step), fireRate[step - 1]) << "step " << step;
        EXPECT_EQ(UpgradableUI::Price(UpgradeType::Damage, step), 10 * step) << "step " << step;
    }
    // Step 0 still lies on the curve (37 is about 50 / 1.35), but steps below it do not get any
    // cheaper.
    EXPECT_EQ(UpgradableUI::Price(UpgradeType::FireRate, 0), 37);
    EXPECT_EQ(UpgradableUI::Price(UpgradeType::FireRate, -3), 37);
    // Absurd steps hold at the limit instead of overflowing.
    EXPECT_EQ(UpgradableUI::Price(UpgradeType::FireRate, 200), std::numeric_limits<int32_t>::max());
    // 10 * 300000000 is 3000000000, more than an int32_t can hold.
    EXPECT_EQ(UpgradableUI::Price(UpgradeType::Damage, 300000000), std::numeric_limits<int32_t>::max());
}

// The game scene on layout 1, with the upgrade buttons on show.
void Start(GameFixture& g, int32_t money) {
    // Saved before LoadGame so that the scene comes up with this money: a start with 60 leaves 50
    // after a purchase of 10.
    SettingsStore::SetInt("Money", money);
    SettingsStore::SetInt("Level", 1);
    SettingsStore::SetInt("LevelPassed", 2);
    g.LoadGame();
    g.world.Step();
}

// The texts are compared exactly, arrow and spaces included; what names the button and moment in a
// failure message.
void ExpectButton(UpgradableUI* b, const char* cost, const char* step, bool pressable, const char* what) {
    EXPECT_EQ(b->_costText->text, cost) << what;
    EXPECT_EQ(b->_upgradeText->text, step) << what;
    EXPECT_EQ(b->_button->interactable, pressable) << what;
}

TEST(UpgradableUITest, AFreshGameShowsTheFirstSteps) {
    GameFixture g;
    Start(g, 0);
    ExpectButton(g.damageButton(), "10", "1 > 2", false, "damage");
    ExpectButton(g.fireRateButton(), "50", "1 > 2", false, "fire rate");
}

TEST(UpgradableUITest, ButtonsGreyOutAsTheWalletRunsShort) {
    GameFixture g;
    Start(g, 60);
    ExpectButton(g.damageButton(), "10", "1 > 2", true, "damage with 60");
    ExpectButton(g.fireRateButton(), "50", "1 > 2", true, "fire rate with 60");

    // One click pays 10 of the 60, saves the remaining 50 and raises the step from 1 to 2, which
    // doubles the next damage price to 20.
    g.damageButton()->_button->Click();
    EXPECT_EQ(g.wallet()->money, 50);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 50);
    EXPECT_EQ(g.records.copterStats->DamageIncrementer, 2);
    ExpectButton(g.damageButton(), "20", "2 > 3", true, "damage with 50");
    // Exactly enough counts as enough: 50 in the wallet against a price of 50 stays pressable.
    ExpectButton(g.fireRateButton(), "50", "1 > 2", true, "fire rate with 50");

    g.fireRateButton()->_button->Click();
    EXPECT_EQ(g.wallet()->money, 0);
    EXPECT_EQ(g.records.copterStats->FireRateIncrementer, 2);
    // The click was on the fire rate button, yet the damage button has to turn grey too, since
    // both spend from one wallet.
    ExpectButton(g.damageButton(), "20", "2 > 3", false, "damage with 0");
    ExpectButton(g.fireRateButton(), "68", "2 > 3", false, "fire rate with 0");

    // A greyed button does not buy.
    g.fireRateButton()->_button->Click();
    EXPECT_EQ(g.wallet()->money, 0);
    EXPECT_EQ(g.records.copterStats->FireRateIncrementer, 2);

    // Money from elsewhere shows at the next refresh of any button.
    g.wallet()->AddCoint(20);
    // The 20 coins already cover the price of 20, but adding them redraws nothing.
    EXPECT_FALSE(g.damageButton()->_button->interactable);
    g.damageButton()->UpdateUpgradeVisual();
    EXPECT_TRUE(g.damageButton()->_button->interactable);
}

TEST(UpgradableUITest, ThePricesFollowTheSharedRecord) {
    GameFixture g;
    // Set before Start so that the buttons come up showing these steps.
    g.records.copterStats->DamageIncrementer = 3;
    g.records.copterStats->FireRateIncrementer = 4;
    Start(g, 1000);  // level 2: the first-level reset does not run
    ExpectButton(g.damageButton(), "30", "3 > 4", true, "damage at step 3");
    ExpectButton(g.fireRateButton(), "124", "4 > 5", true, "fire rate at step 4");
    g.damageButton()->_button->Click();
    EXPECT_EQ(g.wallet()->money, 970);
    EXPECT_EQ(g.records.copterStats->DamageIncrementer, 4);
    ExpectButton(g.damageButton(), "40", "4 > 5", true, "damage at step 4");

    // The steps outlive the scene; level 1 puts them back to 1.
    LevelManager::RestartLevel();
    // The restart has to be stepped through before the scene is looked at, and the button is
    // fetched anew because the reload builds the scene again.
    g.StepThroughLoad();
    ExpectButton(g.damageButton(), "40", "4 > 5", true, "after a reload");
}

TEST(UpgradableUITest, APriceCeilingAndALastStep) {
    GameFixture g;
    g.records.copterStats->FireRateIncrementer = 2;
    Start(g, 1000);
    UpgradableUI* b = g.fireRateButton();
    // The button has already worked out its cost by now, so changing the limits takes effect
    // through the two update calls below.
    b->_maxLevel = 3;
    b->_maxPrice = 60;
    b->UpdateCost();
    b->UpdateUpgradeVisual();
    ExpectButton(b, "60", "2 > 3", true, "step 2 held at the ceiling (68 without)");

    b->_button->Click();
    EXPECT_EQ(g.wallet()->money, 940);
    EXPECT_EQ(g.records.copterStats->FireRateIncrementer, 3);
    ExpectButton(b, "MAX", "3", false, "the last step sold, money to spare");

    // Sold out stays sold out, whatever the wallet and however it is clicked.
    b->Upgrade();
    // Upgrade was called directly, past the greyed button, so it must refuse by itself at step 3;
    // with 940 left, lack of money is not what stops it.
    EXPECT_EQ(g.wallet()->money, 940);
    EXPECT_EQ(g.records.copterStats->FireRateIncrementer, 3);
}

TEST(UpgradableUITest, APriceListReplacesTheRuleStepByStep) {
    GameFixture g;
    g.records.copterStats->FireRateIncrementer = 2;
    Start(g, 1000);
    UpgradableUI* b = g.fireRateButton();
    // Step n reads entry n - 1: step 2 costs 250 and step 3 costs 400. The two purchases take 1000
    // to 750 and then to 350.
    b->_prices = {100, 250, 400};
    b->UpdateCost();
    b->UpdateUpgradeVisual();
    ExpectButton(b, "250", "2 > 3", true, "step 2: the list's second entry (68 by the rule)");
    b->_button->Click();
    EXPECT_EQ(g.wallet()->money, 750);
    ExpectButton(b, "400", "3 > 4", true, "step 3");
    b->_button->Click();
    ExpectButton(b, "400", "4 > 5", false, "past the list: its last entry, and 350 is short");
    EXPECT_EQ(b->PriceOf(0), 100) << "a step below 1 takes the first entry";
    b->_maxPrice = 300;
    // Step 9 is past the list, so it takes the last entry, 400, which the ceiling then cuts to
    // 300.
    EXPECT_EQ(b->PriceOf(9), 300) << "the ceiling holds over the list too";
    // The damage button still follows the rule.
    EXPECT_EQ(g.damageButton()->PriceOf(3), 30);
}

}  // namespace
