#include "game/ui/ui_instance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/store/settings_store.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The game scene on layout 2 (upgrade buttons shown) with `money` stored.
void Start(GameFixture& g, int32_t money, int layout = 2) {
    // Stored before LoadGame, since a wallet that is already set up would not see the new amount.
    SettingsStore::SetInt("Money", money);
    SettingsStore::SetInt("Level", layout);
    SettingsStore::SetInt("LevelPassed", layout + 1);
    g.LoadGame();
    g.world.Step();
}

// The amount lives in three places, the wallet, the store and two labels, and all must agree.
// `what` names the stage or case in a failure.
void ExpectWallet(GameFixture& g, int32_t money, const char* what) {
    EXPECT_EQ(g.wallet()->money, money) << what;
    EXPECT_EQ(SettingsStore::GetInt("Money"), money) << what;
    EXPECT_EQ(g.moneyLabel(0)->text, std::to_string(money)) << what;
    EXPECT_EQ(g.moneyLabel(1)->text, std::to_string(money)) << what;
}

TEST(UIInstanceTest, PayingAndChargingStoreAndShowTheWalletAtOnce) {
    GameFixture g;
    Start(g, 120);
    ExpectWallet(g, 120, "read at set-up");
    g.wallet()->AddCoint(-50);
    ExpectWallet(g, 70, "after a charge of 50");
    EXPECT_TRUE(g.wallet()->HasMoney(70));
    EXPECT_FALSE(g.wallet()->HasMoney(71));
    g.wallet()->AddCoint(-100);
    ExpectWallet(g, -30, "nothing bounds the wallet below");
}

TEST(UIInstanceTest, TheWalletHoldsAtThe32BitLimitsInsteadOfWrapping) {
    struct Case {
        int32_t held, added, expected;
    };
    const Case cases[] = {
        {kMax - 10, 100, kMax}, {kMax, 1, kMax},      {kMax, kMax, kMax}, {kMin + 5, -100, kMin},
        {kMin, kMin, kMin},     {kMax, -5, kMax - 5}, {kMin, kMax, -1},   {1000, 250, 1250},
    };
    for (const Case& c : cases) {
        GameFixture g;
        Start(g, c.held);
        g.wallet()->AddCoint(c.added);
        ExpectWallet(g, c.expected, (std::to_string(c.held) + " + " + std::to_string(c.added)).c_str());
    }
    // The reward screen's pay-out holds there too.
    GameFixture g;
    Start(g, kMax - 1);
    g.wallet()->Show(500);
    EXPECT_EQ(SettingsStore::GetInt("Money"), kMax);
    g.world.StepSeconds(1.1f);
    EXPECT_EQ(g.moneyLabel(0)->text, std::to_string(kMax));
}

TEST(UIInstanceTest, ShowHoldsAndStoresTheTotalAtOnceAndCountsTheLabelsUp) {
    GameFixture g;
    Start(g, 120);
    g.wallet()->Show(300);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 420) << "stored at once";
    EXPECT_EQ(g.wallet()->money, 420) << "held at once";
    EXPECT_EQ(g.moneyLabel(0)->text, "120") << "the count-up starts from the old amount";
    g.world.StepSeconds(0.5f);
    EXPECT_NE(g.moneyLabel(0)->text, "420") << "still counting";
    EXPECT_NE(g.moneyLabel(1)->text, "420");
    g.world.StepSeconds(0.55f);
    EXPECT_EQ(g.moneyLabel(0)->text, "420");
    EXPECT_EQ(g.moneyLabel(1)->text, "420");
    LevelManager::RestartLevel();
    g.StepThroughLoad();
    EXPECT_EQ(g.wallet()->money, 420);
}

// A claimed reward stays paid when the wallet is paid again before the next
// scene: an offline claim, a zone's coins or kill money in the two seconds
// before the level ends.
TEST(UIInstanceTest, APaymentJustAfterAClaimedRewardAddsToIt) {
    struct Case {
        const char* name;
        float after;  // seconds between the reward and the payment
        int32_t paid;
    };
    const Case cases[] = {{"in the same frame", 0.0f, 25},
                          {"during the count-up", 0.4f, 25},
                          {"after the count-up", 1.5f, 25},
                          {"a charge", 0.4f, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture g;
        Start(g, 120);
        g.wallet()->Show(100);
        g.world.StepSeconds(c.after);
        g.wallet()->AddCoint(c.paid);
        ExpectWallet(g, 220 + c.paid, "at once");
        g.world.StepSeconds(1.1f);
        ExpectWallet(g, 220 + c.paid, "once every count-up is over");
        LevelManager::RestartLevel();
        g.StepThroughLoad();
        EXPECT_EQ(g.wallet()->money, 220 + c.paid) << "read back by the next scene";
    }
}

TEST(UIInstanceTest, ALevelPaysTheWinBonusValue) {
    struct Case {
        int32_t show, add, level, pays;
    };
    // The value is LevelShow + LevelAdd x Level: 100 + 20 x 3 = 160. The last case would pass the
    // 32-bit limit by 45 and stays at it.
    const Case cases[] = {{100, 20, 0, 100}, {100, 20, 3, 160}, {10, 0, 7, 10}, {kMax, 5, 9, kMax}};
    for (const Case& c : cases) {
        GameFixture g;
        Start(g, 0);
        UpgradeLevel& u = g.records.winBonus->upgradeLevels[0];
        u.LevelShow = c.show;
        u.LevelAdd = c.add;
        u.Level = c.level;
        // A value that would stand out in the result if the second entry were read.
        g.records.winBonus->upgradeLevels[1].LevelShow = 9999;  // only the first level counts
        EXPECT_EQ(g.wallet()->LevelGettedMoney(), c.pays) << c.show << " + " << c.add << " x " << c.level;
    }
}

TEST(UIInstanceTest, PanelsOpenAfterTheirDelaysOfGameTime) {
    struct Case {
        float timeScale;
        float lose;           // delay of Lose, or < 0 for none
        float win;            // delay of Win, or < 0
        float loseAt, winAt;  // seconds of real frame time until each panel is on
    };
    // One request each: a run takes one result (the next test asks for both).
    const Case cases[] = {
        {1.0f, 0.1f, -1.0f, 0.1f, -1.0f},
        {1.0f, -1.0f, 0.5f, -1.0f, 0.5f},
        {1.0f, 1.0f, -1.0f, 1.0f, -1.0f},
        // Triple speed: game time runs three times faster.
        {3.0f, 0.3f, -1.0f, 0.1f, -1.0f},
        {3.0f, -1.0f, 1.5f, -1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        GameFixture g;
        Start(g, 0);
        Time::SetTimeScale(c.timeScale);
        if (c.lose >= 0) g.wallet()->Lose(c.lose);
        if (c.win >= 0) g.wallet()->Win(c.win);
        float loseSeen = -1.0f, winSeen = -1.0f;
        for (int frame = 1; frame <= 120; ++frame) {
            g.world.Step();
            const float t = static_cast<float>(frame) * g.world.frameTime();
            if (loseSeen < 0 && g.losePanel()->activeSelf()) loseSeen = t;
            if (winSeen < 0 && g.winPanel()->activeSelf()) winSeen = t;
        }
        const float frame = g.world.frameTime();
        // A panel that was never asked for stays off (-1).
        EXPECT_NEAR(loseSeen, c.loseAt, frame + 1e-4f) << "scale " << c.timeScale;
        EXPECT_NEAR(winSeen, c.winAt, frame + 1e-4f) << "scale " << c.timeScale;
        Time::SetTimeScale(1.0f);
    }
}

TEST(UIInstanceTest, TheFirstResultOfARunHoldsWhicheverPanelWouldOpenFirst) {
    // Two requests, the second `after` seconds after the first. Each request is
    // named by the panel it opens: "win" Win(delay), "lose" the lose routine
    // (as a boss or the boss enemy starts it), "empty" Lose(delay) (an emptied
    // squad), "choose" CheckLevel() (its delay unused).
    struct Request {
        const char* kind;
        float delay;
    };
    struct Case {
        Request first, second;
        float after;
        const char* opens;  // the one panel that opens
        UIInstance::RunResult result;
    };
    using R = UIInstance::RunResult;
    const Case cases[] = {
        {{"empty", 0.1f}, {"win", 0.5f}, 0.0f, "lose", R::Lost},
        {{"lose", 0.1f}, {"choose", 0}, 0.3f, "lose", R::Lost},
        // A loss asked for later would open its panel before the win's: the win holds.
        {{"win", 0.5f}, {"lose", 0.1f}, 0.1f, "win", R::Won},
        {{"choose", 0}, {"empty", 0.1f}, 0.2f, "choose", R::Won},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first.kind) + " then " + c.second.kind);
        GameFixture g;
        Start(g, 0);
        UIInstance* ui = g.wallet();
        EXPECT_EQ(ui->Result(), R::None);
        auto ask = [&](const Request& r) {
            const std::string kind = r.kind;
            if (kind == "win") ui->Win(r.delay);
            if (kind == "lose") ui->StartRoutine(ui->LooseRoutine(r.delay));
            if (kind == "empty") ui->Lose(r.delay);
            if (kind == "choose") ui->CheckLevel();
        };
        ask(c.first);
        g.world.StepSeconds(c.after);
        ask(c.second);
        g.world.StepSeconds(2.0f);
        EXPECT_EQ(ui->Result(), c.result);
        const std::string opens = c.opens;
        EXPECT_EQ(g.winPanel()->activeSelf(), opens == "win");
        EXPECT_EQ(g.losePanel()->activeSelf(), opens == "lose");
        EXPECT_EQ(g.choosePanel()->activeSelf(), opens == "choose");
    }
}

TEST(UIInstanceTest, ASecondWalletInOneSceneGoesAtTheEndOfItsFirstFrame) {
    GameFixture g;
    UIInstance* second = nullptr;
    g.buildExtra = [&](Scene& s, LevelController&) {
        GameObject* go = s.CreateGameObject("UI 2");
        second = go->AddComponent<UIInstance>();
        // Given a label of its own, so that it is set up like a working wallet and not an empty
        // one.
        second->_moneyText.push_back(s.CreateGameObject("Label", go->transform())->AddComponent<Text>());
    };
    SettingsStore::SetInt("Money", 55);
    g.LoadGame();
    // The Ref turns false once its object is destroyed, while the raw pointer would dangle after
    // the step.
    Ref<UIInstance> secondRef = second;
    EXPECT_EQ(UIInstance::instance.Get(), g.wallet());
    // Read before the step, while the second wallet still exists.
    EXPECT_EQ(second->money, 55) << "it still reads the store";
    g.world.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(UIInstance::instance.Get(), g.wallet());
}

TEST(UIInstanceTest, TheNextScenesWalletReplacesTheInstance) {
    GameFixture g;
    Start(g, 5);
    // Held as a Ref because the reload destroys this wallet along with its scene.
    Ref<UIInstance> first = g.wallet();
    LevelManager::RestartLevel();
    g.StepThroughLoad();
    EXPECT_FALSE(first);
    ASSERT_TRUE(UIInstance::instance);
    EXPECT_EQ(UIInstance::instance.Get(), g.wallet());
}

TEST(UIInstanceTest, TheUpgradeButtonsHideOnlyOnTheFirstLayoutAndThePreRunPanelOnRequest) {
    for (int layout : {0, 1, 9}) {
        GameFixture g;
        Start(g, 0, layout);
        // Only the buttons inside the panel depend on the layout; the panel around them stays on
        // until it is switched off below.
        EXPECT_EQ(g.Find("UI/UpgradePanel/UpgrButtons")->activeSelf(), layout != 0) << "layout " << layout;
        // Their state is computed as on any layout.
        EXPECT_EQ(g.damageButton()->_costText->text, "10") << "layout " << layout;
        EXPECT_EQ(g.fireRateButton()->_upgradeText->text, "1 > 2") << "layout " << layout;
        EXPECT_TRUE(g.Find("UI/UpgradePanel")->activeSelf());
        g.wallet()->DisaleUpgradePanel();
        EXPECT_FALSE(g.Find("UI/UpgradePanel")->activeSelf());
    }
}

}  // namespace
