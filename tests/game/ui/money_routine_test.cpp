/*
 * Opens the win panel in a loaded game scene and follows the reward from the pointer's multiplier
 * to the paid claim, the flying icons and the next level. OpenReward fixes the bonus and the
 * stored level before the load, then switches the panel on. From there the tests move the pointer
 * or press the claim and step the world. What was paid is read from the settings store, what was
 * offered from the label.
 */
#include "game/ui/money_routine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/store/settings_store.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

// Held by reference: a scene load that came too early leaves them empty, not dangling.
std::vector<Ref<GameObject>> Icons() {
    std::vector<Ref<GameObject>> out;
    // Objects queued for destruction can still be in the scene's list, so they are left out of the
    // count. The list's order is kept, which lets a caller take the first entry as the earliest
    // icon.
    for (const auto& go : SceneManager::GetActiveScene().objects())
        if (go->Name() == "MoneyIcon(Clone)" && !go->IsDestroyQueued()) out.emplace_back(go.get());
    return out;
}

// The game scene with a win bonus of `bonus`, its win panel open.
void OpenReward(GameFixture& g, int32_t bonus) {
    g.records.winBonus->upgradeLevels[0].LevelShow = bonus;
    // With nothing added per level, the bonus is exactly `bonus` whatever level the record holds.
    g.records.winBonus->upgradeLevels[0].LevelAdd = 0;
    SettingsStore::SetInt("Level", 1);
    SettingsStore::SetInt("LevelPassed", 2);
    g.LoadGame();
    g.world.Step();
    g.winPanel()->SetActive(true);
    // One frame with the panel open, so the offer is on the label before a test reads it.
    g.world.Step();
}

TEST(MoneyRoutineTest, TheBarMultipliesByWhereThePointerIs) {
    EXPECT_EQ(MoneyRoutine::Offer(10, 50), 50);
    struct Case {
        float x;
        const char* shown;
    };
    // Only the distance from the centre counts: five times the bonus below 76, twice from 76 to
    // 234 inclusive, once beyond. The pairs 75.9 and 76, 234 and 234.1 pin both edges.
    const Case cases[] = {
        {50, "50"},   {-50, "50"}, {0, "50"},      {75.9f, "50"}, {76, "20"},   {150, "20"},
        {-150, "20"}, {234, "20"}, {234.1f, "10"}, {300, "10"},   {-300, "10"},
    };
    GameFixture g;
    OpenReward(g, 10);
    for (const Case& c : cases) {
        g.pointer()->SetAnchoredPosition({c.x, 0});
        g.world.Step();
        EXPECT_EQ(g.Get<Text>("UI/WinPanel/Reward/Offer")->text, c.shown) << "pointer at " << c.x;
        EXPECT_EQ(g.reward()->money, std::stoi(c.shown));
    }
}

TEST(MoneyRoutineTest, TheOfferHoldsAtThe32BitLimit) {
    // Five times 1000000000 would wrap to 705032704, a plausible positive amount, and twice
    // 1500000000 would wrap to a negative one. Both must stop at 2147483647 instead.
    EXPECT_EQ(MoneyRoutine::Offer(1000000000, 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MoneyRoutine::Offer(1500000000, 100), std::numeric_limits<int32_t>::max());
}

TEST(MoneyRoutineTest, OpeningFadesTheBackgroundInAndSlidesTheClaimUp) {
    GameFixture g;
    OpenReward(g, 10);
    Image* back = g.Get<Image>("UI/WinPanel/Reward/Back");
    Transform* claim = g.claim()->transform();
    EXPECT_EQ(g.Get<Text>("UI/WinPanel/Reward/Offer")->text, "50") << "the bonus times the pointer's band";
    EXPECT_EQ(g.reward()->movingButton->hidePos, Vec3(0, -1200, 0)) << "hidden below";
    EXPECT_LT(claim->localPosition().y, -1100.0f);
    g.world.StepSeconds(0.25f);
    EXPECT_EQ(back->color.a, 0.0f) << "the fade waits 0.3 s";
    g.world.StepSeconds(1.1f);
    EXPECT_NEAR(back->color.a, 0.6f, 1e-4f);
    EXPECT_NEAR(claim->localPosition().y, -500.0f, 1e-3f);
}

TEST(MoneyRoutineTest, TheClaimPaysWhatWasShownAtThePressAndFreezesThePointer) {
    GameFixture g;
    g.pointerSweeps = true;
    // A wallet that is not empty shows that the claim adds: 7 + 20 = 27.
    SettingsStore::SetInt("Money", 7);
    OpenReward(g, 10);
    // Let the pointer sweep until it is in the x2 band, then press.
    ASSERT_TRUE(g.world.StepUntil([&] {
        const float x = std::fabs(g.pointer()->anchoredPosition().x);
        // Well inside the band's edges at 76 and 234, so one frame of sweep between label and
        // press cannot change the multiplier.
        return x > 100 && x < 200;
    }));
    const std::string shown = g.Get<Text>("UI/WinPanel/Reward/Offer")->text;
    ASSERT_EQ(shown, "20");
    const float x = g.pointer()->anchoredPosition().x;
    g.claim()->Click();
    EXPECT_EQ(SettingsStore::GetInt("Money"), 27);
    g.world.StepSeconds(0.5f);
    EXPECT_EQ(g.pointer()->anchoredPosition().x, x) << "the pointer stays where the press left it";
    EXPECT_EQ(g.Get<Text>("UI/WinPanel/Reward/Offer")->text, "20");
    EXPECT_EQ(SettingsStore::GetInt("Money"), 27);
}

TEST(MoneyRoutineTest, ThirtyIconsInTenBurstsFlyToTheTargetAboveTheScreen) {
    for (bool swap : {false, true}) {
        GameFixture g;
        OpenReward(g, 10);
        g.reward()->swapTarget = swap;
        g.claim()->Click();
        std::vector<size_t> counts;
        for (int burst = 1; burst <= 10; ++burst) {
            g.world.StepSeconds(0.1f);
            counts.push_back(Icons().size());
        }
        // Bursts 0.1 s apart; a frame's rounding may put one on either side of a tenth.
        for (size_t i = 0; i < counts.size(); ++i) {
            // Three icons a burst, with one burst of slack each way: at i = 4 the nominal count is
            // 15, and 12 to 18 pass.
            EXPECT_GE(counts[i], 3 * i) << "burst " << i + 1;
            EXPECT_LE(counts[i], 3 * (i + 2)) << "burst " << i + 1;
        }
        // Half a tenth more lets a tenth burst that came a frame late arrive before the exact
        // count.
        g.world.StepSeconds(0.05f);
        const auto icons = Icons();
        ASSERT_EQ(icons.size(), 30u);
        // Now 1.95 s after the press: late enough for the first icons to land, and still before
        // the scene changes.
        g.world.StepSeconds(0.9f);
        const Vec3 target = swap ? g.reward()->transform()->position() : g.moneyLabel(0)->transform()->position();
        for (const Ref<GameObject>& icon : icons) {
            ASSERT_TRUE(icon) << "the icon went with the scene before it landed";
            EXPECT_EQ(icon->transform()->parent(), g.Find("UI")->transform()) << "drawn above the win panel";
            const float scale = icon->transform()->localScale().x;
            EXPECT_GE(scale, 0.4f);
            EXPECT_LE(scale, 1.5f);
        }
        // The first icons have landed and faded out.
        EXPECT_LT(Vectors::Distance(icons[0]->transform()->position(), target), 1e-2f) << "swap " << swap;
        EXPECT_NEAR(icons[0]->GetComponent<Image>()->color.a, 0.0f, 1e-4f);
    }
}

}  // namespace

namespace {

// "NEXT" in the base can open the win panel a second time in one scene.
TEST(MoneyRoutineTest, AScreenOpenedTwicePaysAdvancesAndReportsOncePerPress) {
    GameFixture g;
    SettingsStore::SetInt("Money", 0);
    OpenReward(g, 10);
    g.winPanel()->SetActive(false);
    g.world.Step();
    g.winPanel()->SetActive(true);
    g.world.Step();
    // Compared as a difference, so reports made before the press do not count.
    const size_t endsBefore = GameFixture::Reported("level_end").size();
    // The wallet starts at 0, so a second payment would store twice this amount.
    const int32_t offered = std::stoi(g.Get<Text>("UI/WinPanel/Reward/Offer")->text);
    g.claim()->Click();
    EXPECT_EQ(SettingsStore::GetInt("Money"), offered);
    g.world.StepSeconds(2.1f);
    g.StepThroughLoad();
    EXPECT_EQ(GameFixture::Reported("level_end").size(), endsBefore + 1);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 3) << "one level on, not two";
}

}  // namespace
