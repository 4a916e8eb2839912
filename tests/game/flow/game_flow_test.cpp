// Whole-flow tests: the program from its loading screen through levels, with
// the wallet, the reward screen and the stored progress.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/haptics.h"
#include "engine/store/settings_store.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

int CountIcons() {
    int n = 0;
    // The template is called MoneyIcon without the suffix, so it isn't counted, and neither are
    // clones already waiting to be destroyed.
    for (const auto& go : SceneManager::GetActiveScene().objects())
        if (go->Name() == "MoneyIcon(Clone)" && !go->IsDestroyQueued()) ++n;
    return n;
}

TEST(GameFlowTest, AFreshInstallStartsOnLevelOne) {
    GameFixture g;
    g.Launch();
    ASSERT_TRUE(g.world.StepUntil([] { return SceneManager::ActiveSceneIndex() == 1; }, 200));
    // The wait ends as soon as the game scene is the active one; this step lets its components run
    // before their results are checked.
    g.world.Step();
    // Counts layouts from 0, while _passedLevel counts levels from 1, so a fresh start holds 0 and
    // 1.
    EXPECT_EQ(LevelManager::_numberOfLevel, 0);
    EXPECT_EQ(LevelManager::_passedLevel, 1);
    EXPECT_EQ(g.wallet()->money, 0);
    EXPECT_EQ(g.moneyLabel(0)->text, "0");
    EXPECT_EQ(g.moneyLabel(1)->text, "0");
    EXPECT_FALSE(g.Find("UI/UpgradePanel/UpgrButtons")->activeSelf()) << "no upgrade buttons on the first layout";
    // The two labels show the current level and the one after it.
    EXPECT_EQ(g.Get<Text>("UI/Progress/Level 0")->text, "1");
    EXPECT_EQ(g.Get<Text>("UI/Progress/Level 1")->text, "2");
    EXPECT_NE(g.follower(0)->GetSpline(), nullptr);
    const auto events = GameFixture::Reported();
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, "level_start");
    EXPECT_EQ(events[0].params, (AnalyticsParams{{"level_number", 1}, {"level_name", "Level 1"}, {"level_count", 1}}));
    // Nothing is stored until the player leaves a level.
    EXPECT_FALSE(SettingsStore::HasKey("Level"));
    EXPECT_FALSE(SettingsStore::HasKey("Money"));
}

TEST(GameFlowTest, AWinOnTheFirstLayoutPaysThroughTheRewardScreenAndGoesOnToLevelTwo) {
    GameFixture g;
    g.LoadGame();
    g.world.Step();
    UIInstance* wallet = g.wallet();
    ASSERT_EQ(UIInstance::instance.Get(), wallet);

    // The finish line's call on the first layout.
    wallet->Win(0.5f);
    // The two waits bracket the half-second delay: 0.45 s is too early for the panel, and 0.55 s
    // in total is past it.
    g.world.StepSeconds(0.45f);
    EXPECT_FALSE(g.winPanel()->activeSelf());
    g.world.StepSeconds(0.1f);
    ASSERT_TRUE(g.winPanel()->activeSelf());
    g.world.Step(2);
    EXPECT_EQ(g.Get<Text>("UI/WinPanel/Reward/Offer")->text, "500") << "pointer in the centre: five times 100";

    // Halfway to the left end the factor is 2, so the offer is 2 times 100.
    g.pointer()->SetAnchoredPosition({-150, 0});
    g.world.Step();
    EXPECT_EQ(g.Get<Text>("UI/WinPanel/Reward/Offer")->text, "200");
    g.world.StepSeconds(1.5f);  // the background fades in, the claim slides up

    g.claim()->Click();
    // Taken right after the press, as the next scene is expected about two seconds later, give or
    // take three frames.
    const float pressed = Time::time();
    EXPECT_EQ(Haptics::MediumCount(), 1);
    g.world.Step();
    EXPECT_EQ(SettingsStore::GetInt("Money"), 200) << "stored at the press";
    EXPECT_EQ(wallet->money, 200) << "held at the press too";
    EXPECT_FALSE(g.claim()->interactable);
    g.claim()->Click();  // a second press does nothing
    // The count staying at 1 shows that the second press was ignored.
    EXPECT_EQ(Haptics::MediumCount(), 1);

    g.world.StepSeconds(1.05f);
    EXPECT_EQ(CountIcons(), 30);
    // Read before the wait, so the condition is met by the next rebuild and not by one that has
    // already happened.
    const int builds = g.gameBuilds;
    ASSERT_TRUE(g.world.StepUntil([&] { return g.gameBuilds > builds; }, 200));
    EXPECT_NEAR(Time::time() - pressed, 2.0f, 3 * g.world.frameTime());

    g.world.Step();
    EXPECT_EQ(LevelManager::_passedLevel, 2);
    EXPECT_EQ(LevelManager::_numberOfLevel, 1);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 2);
    EXPECT_EQ(SettingsStore::GetInt("Level"), 1);
    // Fetched again, because the local wallet pointer was taken from the scene before the reload.
    EXPECT_EQ(g.wallet()->money, 200);
    EXPECT_EQ(g.moneyLabel(0)->text, "200");
    EXPECT_TRUE(g.Find("UI/UpgradePanel/UpgrButtons")->activeSelf());
    const auto events = GameFixture::Reported();
    // The start of level one, its end, and the start of level two, in that order.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].event, "level_end");
    EXPECT_EQ(events[1].params.back(), (std::pair<std::string, AnalyticsValue>{"result", "win"}));
    EXPECT_EQ(events[2].params[0], (std::pair<std::string, AnalyticsValue>{"level_number", 2}));

    // A new program run reads the same progress back.
    g.world.ReopenStores();
    EXPECT_EQ(SettingsStore::GetInt("Money"), 200);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 2);
}

TEST(GameFlowTest, ALaterLayoutIsWonThroughTheChoosePanel) {
    GameFixture g;
    // Written before LoadGame so that the scene finds them when it starts. Level is the layout
    // index and LevelPassed the level number, hence 4 and 5.
    SettingsStore::SetInt("Level", 4);
    SettingsStore::SetInt("LevelPassed", 5);
    SettingsStore::SetInt("Money", 30);
    g.LoadGame();
    g.world.Step();
    // Unlike the first layout's win, this opens the choose panel, and there is no step before the
    // check, so the panel must open within the call.
    g.wallet()->CheckLevel();
    EXPECT_TRUE(g.choosePanel()->activeSelf()) << "at once";
    EXPECT_FALSE(g.winPanel()->activeSelf());
    g.world.Step();
    // The swap from one panel to the other is checked without a step, so the click has to do both
    // halves itself.
    g.Get<Button>("UI/ChoosePanel/CLAIM")->Click();
    EXPECT_FALSE(g.choosePanel()->activeSelf());
    EXPECT_TRUE(g.winPanel()->activeSelf());
    // The right end of the bar, where the factor is 1: 30 already held plus 100 makes 130.
    g.pointer()->SetAnchoredPosition({300, 0});
    g.world.StepSeconds(1.0f);
    g.claim()->Click();
    g.world.Step();
    EXPECT_EQ(SettingsStore::GetInt("Money"), 130) << "30 held and 100 at times one";
    const int builds = g.gameBuilds;
    ASSERT_TRUE(g.world.StepUntil([&] { return g.gameBuilds > builds; }, 200));
    g.world.Step();
    EXPECT_EQ(LevelManager::_passedLevel, 6);
    EXPECT_EQ(g.wallet()->money, 130);
}

TEST(GameFlowTest, ALostLevelIsRestartedFromTheLosePanel) {
    GameFixture g;
    SettingsStore::SetInt("Level", 3);
    SettingsStore::SetInt("LevelPassed", 4);
    g.LoadGame();
    g.world.Step();
    g.wallet()->Lose(0.1f);
    // Just past the 0.1 s delay given to Lose.
    g.world.StepSeconds(0.15f);
    ASSERT_TRUE(g.losePanel()->activeSelf());
    EXPECT_TRUE(GameFixture::Reported("level_end").empty()) << "losing reports nothing until the restart";
    g.world.Step();
    g.Get<Button>("UI/LosePanel/Restart")->Click();
    // Suits the restart because its load is pending by the end of the first step.
    g.StepThroughLoad();
    g.world.Step();
    // Neither number moves, so the same level is played again on the same layout.
    EXPECT_EQ(LevelManager::_passedLevel, 4);
    EXPECT_EQ(LevelManager::_numberOfLevel, 3);
    // This looks up the rebuilt scene's panel, which starts inactive.
    EXPECT_FALSE(g.losePanel()->activeSelf());
    ASSERT_EQ(GameFixture::Reported("level_end").size(), 1u);
}

}  // namespace
