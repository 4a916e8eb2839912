// Money at the base and on return, through the game's real content: the
// offline offer in front of a run, and zones whose buy and upgrade volumes are
// one box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "engine/content/record.h"
#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/base/meta_controller.h"
#include "game/base/upgradable_player.h"
#include "game/base/upgrade_zone.h"
#include "game/squad/controller.h"
#include "game/squad/copter_stacking.h"
#include "tests/game/base/carrier_walk.h"
#include "tests/game/flow/content_world.h"

using namespace engine;
using copters_test::ContentWorld;
using copters_test::WalkCarrierTo;
using namespace std::chrono;

namespace {

const StoredTime::Moment kNow{seconds{1798000000}};

Scene& Active() { return SceneManager::GetActiveScene(); }
GameObject* Find(const std::string& path) { return Active().Find(path); }

// The second level's scene, set up.
void LoadSecondLevel(ContentWorld& c) {
    SettingsStore::SetInt("Level", 1);
    SettingsStore::SetInt("LevelPassed", 2);
    c.w.engine().LoadScene(1);
    c.w.Step(2);
}

// A point of the screen on no screen element: the road, for a press that
// would start the run.
std::optional<Vec2> RoadPoint() {
    for (float y = 100; y < 1900; y += 50)
        if (UI::RaycastAll({540, y}).empty()) return Vec2{540, y};
    return std::nullopt;
}

void Tap(ContentWorld& c, Vec2 at) {
    c.input.scripted().Press(at);
    c.w.Step();
    c.input.scripted().Release();
    c.w.Step();
}

TEST(BaseMoneyContentTest, WhileTheOfflineOfferIsUpNoPressStartsTheRunUnderIt) {
    ContentWorld c;
    ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
    StoredTime::SetNowForTests(kNow);
    StoredTime::Store(kNow - hours{3});
    SaveStore::SetInt("Level_1OfflineBonus", 1);
    LoadSecondLevel(c);
    auto* controller = FindObjectOfType<Controllers::Controller>();
    ASSERT_NE(controller, nullptr);
    GameObject* panel = Find("UI/OfflinePanel");
    ASSERT_TRUE(panel && panel->activeSelf()) << "three hours away at offline level 1";
    // Grown in full, the offer covers what it will; the road shows beside it.
    c.w.StepSeconds(0.7f);
    const std::optional<Vec2> road = RoadPoint();
    ASSERT_TRUE(road) << "some of the screen shows the road beside the offer";

    // Presses beside the offer, while it waits for its claim and once it offers it.
    GameObject* squad = controller->copterStacking ? controller->copterStacking->gameObject() : nullptr;
    ASSERT_NE(squad, nullptr);
    for (float at : {0.8f, 2.0f, 3.5f}) {
        c.w.StepSeconds(std::max(at - Time::time(), 0.0f));
        Tap(c, *road);
        EXPECT_FALSE(controller->_gameStart) << "a press at " << at << " s";
        EXPECT_FALSE(squad->activeSelf()) << "a press at " << at << " s";
    }
    const int32_t before = UIInstance::instance->money;
    const int32_t offered = std::stoi(UIInstance::instance->offlinePanel->bonusText->text);
    EXPECT_GT(offered, 0);
    Find("UI/OfflinePanel/Claim")->GetComponent<Button>()->Click();
    EXPECT_EQ(UIInstance::instance->money, before + offered);
    Tap(c, *road);
    EXPECT_FALSE(controller->_gameStart) << "not while it shrinks away";
    c.w.StepSeconds(0.7f);
    ASSERT_FALSE(panel->activeSelf());
    Tap(c, *road);
    EXPECT_TRUE(controller->_gameStart) << "the first press once it has gone";
}

// Steps until the carrier's load stops changing for a second.
void PayOut(ContentWorld& c, UpgradablePlayer* carrier) {
    int32_t last = carrier->multiplier;
    float still = 0;
    for (float t = 0; t < 60.0f && still < 1.0f; t += c.w.frameTime()) {
        c.w.Step();
        if (carrier->multiplier == last) still += c.w.frameTime();
        else still = 0, last = carrier->multiplier;
    }
}

// The squad switched on and sent straight to the base; the carrier that takes over.
UpgradablePlayer* CarrierAtTheBase(ContentWorld& c) {
    auto* controller = FindObjectOfType<Controllers::Controller>();
    if (!controller || !controller->copterStacking) return nullptr;
    controller->copterStacking->gameObject()->SetActive(true);
    c.w.Step(2);
    auto* meta = FindObjectOfType<MetaController>();
    if (!meta) return nullptr;
    meta->StartMoving();
    GameObject* landing = Find("Base/Site/Landing");
    if (!c.w.StepUntil([&] { return landing->GetComponent<UpgradablePlayer>() != nullptr; }, 900)) return nullptr;
    return landing->GetComponent<UpgradablePlayer>();
}

// Standing in a locked zone with more than its price: the zone is bought once,
// at its price, and the rest goes into its upgrade at the upgrade's prices,
// although opening switches on an upgrade volume that is the buy volume's box
// (which counts as entering it). Standing at the box's edge, the carrier is
// reported out and in again while it pays.
TEST(BaseMoneyContentTest, AZoneIsBoughtOnceAndTheRestPaysItsUpgradeAtItsPrices) {
    ContentWorld c;
    ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
    LoadSecondLevel(c);
    UpgradablePlayer* carrier = CarrierAtTheBase(c);
    ASSERT_NE(carrier, nullptr);
    Collider* body = carrier->GetComponent<Collider>();
    ASSERT_NE(body, nullptr);
    const Vec3 start = carrier->transform()->position();
    const struct {
        const char* kind;
        int edgeCrossings;
    } cases[] = {{"WinBonus", 0}, {"EnemyKillBonus", 3}, {"OfflineBonus", 12}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        const std::string t = k.kind;
        auto* zone = Find("Base/Site/Zone" + t)->GetComponent<UpgradeZone>();
        const Upgradable& record = *Records::Get<Upgradable>(k.kind);
        const UpgradeLevel& level = record.upgradeLevels[0];
        ASSERT_FALSE(zone->Unlocked);
        ASSERT_EQ(level.Level, 0);
        const int32_t load = record.ZoneCost + level.UpgradeCost + level.UpgradeCost / 2;
        carrier->multiplier = load;
        WalkCarrierTo(c, carrier, zone->_forOpenZoneCollision->transform()->position());
        for (int i = 0; i < k.edgeCrossings; ++i) {
            zone->Zone_OnExit(*body);
            zone->OpenZoneCollision_OnEnter(*body);
            c.w.Step(4);
        }
        PayOut(c, carrier);
        EXPECT_EQ(carrier->multiplier, 0) << "the whole load is paid standing in the box";
        EXPECT_TRUE(zone->Unlocked);
        EXPECT_EQ(SaveStore::GetInt("Buy" + t, -1), 0) << "no second purchase under way";
        EXPECT_EQ(level.Level, 1);
        EXPECT_EQ(SaveStore::GetInt("Update_1" + t, -1), level.UpgradeCost / 2)
            << "the price once, the first level, and the rest towards the second";
        WalkCarrierTo(c, carrier, start);
    }
}

}  // namespace
