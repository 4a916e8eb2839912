/*
 * Follows the offline bonus panel from opening to closing, and then through a second opening.
 * ShowOfflineMessage shows the amount at once, the claim grows in later, and a press pays the
 * wallet and shrinks the panel until it switches itself off. The waits between the checks add up,
 * so changing one moves all the later ones.
 */
#include "game/ui/offline_panel.h"

#include <gtest/gtest.h>

#include "engine/store/settings_store.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

TEST(OfflinePanelTest, OpensShowsTheAmountGrowsItsClaimInPaysOnceClaimedAndShrinksAway) {
    GameFixture g;
    SettingsStore::SetInt("Money", 40);
    g.LoadGame();
    g.world.Step();
    GameObject* panel = g.Find("UI/OfflinePanel");
    Transform* claim = g.Find("UI/OfflinePanel/Claim")->transform();
    ASSERT_FALSE(panel->activeSelf());

    g.wallet()->ShowOfflineMessage(25);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(g.Get<Text>("UI/OfflinePanel/Bonus")->text, "25") << "at once";
    g.world.StepSeconds(0.7f);
    EXPECT_NEAR(panel->transform()->localScale().x, 1.0f, 1e-4f);
    g.world.StepSeconds(2.2f);
    EXPECT_EQ(claim->localScale().x, 0.0f) << "the claim waits 3 seconds";
    // 3.7 s after opening: the 3 s wait and the growth are both over.
    g.world.StepSeconds(0.8f);
    EXPECT_NEAR(claim->localScale().x, 1.0f, 1e-4f);

    g.Get<Button>("UI/OfflinePanel/Claim")->Click();
    EXPECT_EQ(g.wallet()->money, 65);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 65);
    EXPECT_EQ(g.moneyLabel(0)->text, "65");
    g.world.StepSeconds(0.3f);
    g.Get<Button>("UI/OfflinePanel/Claim")->Click();  // a second press while it shrinks pays nothing
    EXPECT_EQ(g.wallet()->money, 65);
    g.world.StepSeconds(0.2f);
    // 0.5 s after the first press the panel is still shrinking; by 0.7 s it is off.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_LT(panel->transform()->localScale().x, 0.9f);
    g.world.StepSeconds(0.2f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_NEAR(panel->transform()->localScale().x, 0.0f, 1e-4f);

    // Opened again later, it pays the new amount once.
    g.wallet()->ShowOfflineMessage(10);
    g.world.StepSeconds(3.7f);
    g.Get<Button>("UI/OfflinePanel/Claim")->Click();
    // The lock from the first opening must be lifted for the new amount and then close again: 65 +
    // 10 = 75, not 85.
    g.Get<Button>("UI/OfflinePanel/Claim")->Click();
    EXPECT_EQ(g.wallet()->money, 75);
}

}  // namespace
