// The whole loop through the real content: a run won by the bot, the base, zones paid
// into, the program started again on the same data folder, and the upgrades
// paying back in the next run.
#include <gtest/gtest.h>

#include "app/bot.h"
#include "engine/content/record.h"
#include "engine/core/random.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/base/upgradable_player.h"
#include "game/base/upgrade_zone.h"
#include "game/combat/enemy.h"
#include "game/combat/ragdoll.h"
#include "game/squad/copter_stacking.h"
#include "tests/game/base/carrier_walk.h"
#include "tests/game/flow/content_world.h"

using namespace engine;
using copters_test::ContentWorld;

namespace {

// A seed the bot wins layout 1 with, from a fresh save with one damage upgrade bought.
constexpr uint32_t kSeed = 1;

Scene& Active() { return SceneManager::GetActiveScene(); }
GameObject* Find(const std::string& path) { return Active().Find(path); }
template <class T>
T* Get(const std::string& path) {
    GameObject* go = Find(path);
    return go ? go->GetComponent<T>() : nullptr;
}
Upgradable* RecordOf(const char* name) { return Records::Get<Upgradable>(name); }
CopterStatsData* Stats() { return Records::Get<CopterStatsData>("CopterStatsData"); }
std::string ZonePath(const std::string& kind) { return "Base/Site/Zone" + kind; }

// Walks the carrier to a world point, then lets go; the stick shows where the
// finger is, the first press included.
void WalkTo(ContentWorld& c, UpgradablePlayer* carrier, Vec3 target) {
    copters_test::WalkCarrierTo(c, carrier, target, [](Vec2 pressedAt) {
        RectTransform* stick = Get<RectTransform>("UI/Joystick/Background");
        ASSERT_TRUE(stick && stick->gameObject()->activeInHierarchy());
        EXPECT_NEAR(stick->ScreenRect().center().x, pressedAt.x, 1.0f);
        EXPECT_NEAR(stick->ScreenRect().center().y, pressedAt.y, 1.0f);
    });
}

TEST(BaseGameTest, TheBaseIsPaidIntoAndItsUpgradesOutliveARestartAndPayInTheNextRun) {
    ContentWorld c;
    ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
    // The second level, so a won run ends on the choose panel with its BASE.
    SettingsStore::SetInt("Level", 1);
    SettingsStore::SetInt("LevelPassed", 2);
    // Enough for the one damage step the test buys, and none left for the bot to buy more.
    SettingsStore::SetInt("Money", 10);
    // Cheaper zones, so the test pays in a few seconds; the stored keys are what matters.
    RecordOf("EnemyKillBonus")->ZoneCost = 6;
    RecordOf("EnemyKillBonus")->upgradeLevels[0].UpgradeCost = 4;
    c.w.engine().LoadScene(0);
    ASSERT_TRUE(c.w.StepUntil([] { return UIInstance::instance.Get() != nullptr; }, 600));
    c.w.Step(2);

    Get<Button>("UI/UpgradePanel/UpgrButtons/Damage")->Click();
    ASSERT_EQ(Stats()->DamageIncrementer, 2);
    ASSERT_EQ(UIInstance::instance->money, 0);

    // The run, flown by the bot from the first tap to the finish line's verdict; the
    // test takes over once the choose panel offers the base.
    Random::InitState(kSeed);
    Bot bot(c.input);
    for (int frame = 0; frame < 60 * 150; ++frame) {
        // The bot looks at the frame that opened a panel too: the boss's death can open it at once.
        bot.BeforeFrame();
        if (Find("UI/ChoosePanel")->activeSelf() || Find("UI/LosePanel")->activeSelf()) break;
        c.w.Step();
        bot.AfterFrame();
    }
    ASSERT_FALSE(Find("UI/LosePanel")->activeSelf())
        << "seed " << kSeed << " lost layout 1 (content retuned?): pick a seed the bot wins with";
    ASSERT_TRUE(Find("UI/ChoosePanel")->activeSelf())
        << "seed " << kSeed << ": the run did not end on the choose panel in 150 s";
    EXPECT_GE(bot.tally().bosses, 1) << "the finish's boss was shot down";
    c.input.scripted().Release();
    c.w.Step();
    ASSERT_TRUE(Find("UI/ChoosePanel")->activeSelf());
    Get<Button>("UI/ChoosePanel/BASE")->Click();
    EXPECT_FALSE(Find("UI/ChoosePanel")->activeSelf());
    GameObject* landing = Find("Base/Site/Landing");
    ASSERT_TRUE(c.w.StepUntil([&] { return landing->GetComponent<UpgradablePlayer>() != nullptr; }, 600));
    UpgradablePlayer* carrier = landing->GetComponent<UpgradablePlayer>();
    EXPECT_GE(carrier->multiplier, 2);
    EXPECT_TRUE(Find("UI/Joystick")->activeSelf());
    EXPECT_TRUE(Find("UI/BaseScreen")->activeSelf());
    EXPECT_TRUE(Find("Base/Site/BaseCamera")->activeSelf());
    EXPECT_FALSE(Find("UI/LosePanel")->activeSelf()) << "the squad leaving for the base is no loss";

    // Once the base's view has settled on the arrived carrier, every zone's sign
    // stands whole on the portrait screen: a sign cut at the edge hides its price.
    // (The signs also stand in far enough to be whole while the view flies in.)
    c.w.Step(180);
    ASSERT_NE(Camera::main(), nullptr);
    for (const char* kind : {"WinBonus", "EnemyKillBonus", "OfflineBonus", "FreemoneyZone_1", "FreemoneyZone_2"}) {
        const std::string zone = ZonePath(kind);
        GameObject* gate = Find(zone + "/ClosedGate");
        if (!gate || !gate->activeInHierarchy()) gate = Find(zone + "/OpenedGate");
        ASSERT_TRUE(gate && gate->activeInHierarchy()) << kind;
        const GameObject* board = gate->transform()->Find("Board")->gameObject();
        const Vec2 size = board->GetComponent<SpriteRenderer>()->size;
        const Vec3 middle = board->transform()->position();
        for (const Vec3 corner :
             {Vec3(-size.x, -size.y, 0), Vec3(size.x, -size.y, 0), Vec3(-size.x, size.y, 0), Vec3(size.x, size.y, 0)}) {
            const Vec3 at = Camera::main()->WorldToViewportPoint(middle + corner * 0.5f);
            EXPECT_TRUE(at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1)
                << kind << "'s sign reaches " << at.x << ", " << at.y << " of the screen";
        }
    }

    // A big enough load to open the kill bonus, buy a level and pay part of the win bonus.
    carrier->multiplier = 6 + 4 + 5;
    WalkTo(c, carrier, Find(ZonePath("EnemyKillBonus"))->transform()->position());
    ASSERT_TRUE(c.w.StepUntil([] { return RecordOf("EnemyKillBonus")->upgradeLevels[0].Level == 1; }, 900));
    EXPECT_TRUE(SaveStore::GetBool("EnemyKillBonus"));
    EXPECT_EQ(SaveStore::GetInt("Level_1EnemyKillBonus"), 1);
    WalkTo(c, carrier, Find(ZonePath("WinBonus"))->transform()->position());
    ASSERT_TRUE(c.w.StepUntil([&] { return carrier->multiplier == 0; }, 900));
    const int32_t paid = SaveStore::GetInt("BuyWinBonus");
    EXPECT_GE(paid, 4);
    EXPECT_LE(paid, 5);
    const int32_t winCost = RecordOf("WinBonus")->ZoneCost;

    // Held far past each side, the stick walks the carrier into the fence and no further.
    const Vec3 floor = Find("Base/Site/Floor")->transform()->position();
    for (Vec3 away : {Vec3(100, 0, 0), Vec3(-100, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, -100)}) {
        WalkTo(c, carrier, floor + away);
        const Vec3 at = carrier->transform()->position() - floor;
        EXPECT_LT(std::abs(at.x), 21.0f) << "walked toward " << away.x << ", " << away.z;
        EXPECT_LT(std::abs(at.z), 21.0f) << "walked toward " << away.x << ", " << away.z;
        EXPECT_GT(std::abs(at.x) + std::abs(at.z), 17.0f) << "it got to the edge";
    }

    // NEXT opens the win panel; its claim ends the level.
    Get<Button>("UI/BaseScreen/NEXT")->Click();
    ASSERT_TRUE(Find("UI/WinPanel")->activeSelf());
    EXPECT_FALSE(Find("UI/BaseScreen")->activeSelf()) << "NEXT is not left under the reward";
    c.w.Step(2);
    Get<Button>("UI/WinPanel/Reward/Claim")->Click();
    ASSERT_TRUE(c.w.StepUntil([] { return LevelManager::_passedLevel == 3; }, 300));

    // The program starts again on the same data folder: records back to their authored values.
    UnloadContent();
    c.w.ReopenStores();
    c.loaded = LoadContent(std::filesystem::path(COPTERS_SOURCE_DIR) / "content");
    ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
    ASSERT_EQ(RecordOf("EnemyKillBonus")->upgradeLevels[0].Level, 0);
    c.w.engine().LoadScene(1);
    c.w.Step(2);
    EXPECT_EQ(LevelManager::_passedLevel, 3);
    EXPECT_TRUE(Get<UpgradeZone>(ZonePath("EnemyKillBonus"))->Unlocked);
    EXPECT_FALSE(Get<UpgradeZone>(ZonePath("WinBonus"))->Unlocked);
    EXPECT_EQ(Get<WorldText>(ZonePath("WinBonus") + "/ClosedGate/Cost")->text, std::to_string(winCost - paid));
    // The sign's bar shows the part paid, read back from the store after the restart.
    EXPECT_NEAR(Find(ZonePath("WinBonus") + "/ClosedGate/PaidBar/Fill")->transform()->localScale().x,
                float(paid) / float(winCost), 1e-4f);
    const UpgradeLevel& kill = RecordOf("EnemyKillBonus")->upgradeLevels[0];
    EXPECT_EQ(kill.Level, 1);
    EXPECT_EQ(Stats()->DamageIncrementer, 2);

    // A shot enemy of the next run pays the raised kill money.
    GameObject* go = c.w.Create("Enemy");
    go->transform()->SetPosition({0, 0, 40});
    auto* enemy = go->AddComponent<Enemy>();
    enemy->_upgradable = RecordOf("EnemyKillBonus");
    enemy->Health = 1;
    c.w.Step();
    EXPECT_EQ(enemy->_dieMoney, kill.LevelShow + kill.LevelAdd);
    const int32_t before = UIInstance::instance->money;
    enemy->TakeDamage(5);
    c.w.StepSeconds(1.0f);
    EXPECT_EQ(UIInstance::instance->money, before + kill.LevelShow + kill.LevelAdd);
}

}  // namespace
