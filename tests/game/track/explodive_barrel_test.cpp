/*
 * Builds barrels and enemies by hand in a simulated squad world and checks what a killing hit sets
 * off: a shake, then an explosion that kills nearby enemies and pays for them. The fixture's
 * helpers wire the objects together, and a barrel's health is read once the world has been
 * stepped. The end of the shake is pinned between checks taken before and after it, so the step
 * lengths are part of what is tested. Enemies share one price record, which MakeMoney fills in.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/services/haptics.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/enemy.h"
#include "game/combat/ragdoll.h"
#include "game/flow/level_manager.h"
#include "game/shared/upgradable.h"
#include "game/track/explodive_barrel.h"
#include "game/track/track_types.h"
#include "game/ui/money_show.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

struct Barrels : ::testing::Test {
    SquadWorld s;

    void SetUp() override { RegisterTrackTypes(); }

    // Enemies keep a pointer to this one record, so the level MakeMoney puts in it prices the kill
    // for all of them.
    Upgradable killBonus;

    // The wallet and the flying kill money, paying 5 + 3 x 2 = 11 a kill.
    void MakeMoney() {
        s.MakeWallet();
        UpgradeLevel level;
        level.Level = 2;
        level.LevelShow = 5;
        level.LevelAdd = 3;
        killBonus.upgradeLevels = {level};
        GameObject* show = s.w.Create("MoneyShow", s.wallet->transform());
        auto* ms = show->AddComponent<MoneyShow>();
        GameObject* icon = s.templates().CreateGameObject("MoneyIcon");
        icon->SetActive(false);
        ms->moneyTemplate = icon->AddComponent<RectTransform>();
        ms->moveTarget = s.w.Create("MoneyLabel", s.wallet->transform())->AddComponent<RectTransform>();
    }

    // An enemy standing still with a small body, so its distance is its centre's.
    Enemy* MakeEnemy(Vec3 at, int layer = squadtest::kEnemy, bool boss = false) {
        GameObject* go = s.w.Create("Enemy");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* e = go->AddComponent<Enemy>();
        // The blast test compares survivors with this 50, so a blast that merely took some health
        // off would show.
        e->Health = 50;
        e->boss = boss;
        e->_upgradable = &killBonus;
        // At 4.9 units the body spans 4.85 to 4.95, at 5.1 it spans 5.05 to 5.15, so neither
        // straddles the blast's limit of 5.
        go->AddComponent<SphereCollider>()->radius = 0.05f;
        GameObject* label = s.w.Create("Health", go->transform());
        auto* text = label->AddComponent<WorldText>();
        label->AddComponent<StackVisualUI>()->_viewText = text;
        return e;
    }

    // At `at` in the world, under `parent` if there is one.
    ExplodiveBarrel* MakeBarrel(Vec3 at, Transform* parent = nullptr) {
        GameObject* go = s.w.Create("Barrel", parent);
        // Looked up by name because squadtest::Layer has no barrel entry; SquadWorld's constructor
        // has set the names by now.
        go->SetLayer(PhysicsLayers::NameToLayer("Barrel"));
        // A world position set after parenting: under a layout at (20, 0, 30), a barrel asked for
        // at (0, 0, 10) gets the local position (-20, 0, -20).
        go->transform()->SetPosition(at);
        auto* b = go->AddComponent<ExplodiveBarrel>();
        // One bit per layer: kEnemy is 11, so the mask is 2048, and the copters' layer 8 falls
        // outside it.
        b->_mask = 1 << squadtest::kEnemy;
        go->AddComponent<SphereCollider>()->radius = 0.5f;
        GameObject* label = s.w.Create("Health", go->transform());
        auto* text = label->AddComponent<WorldText>();
        label->AddComponent<StackVisualUI>()->_viewText = text;
        GameObject* fx = s.w.Create("Explosion", go->transform());
        fx->SetActive(false);
        b->dieVFX = fx;
        return b;
    }
};

// The sets must match exactly, so a health out of range fails and so does one that never comes up.
// If the 14 values of layout 3 are drawn evenly, 200 barrels miss a given one about four times in
// ten million.
TEST_F(Barrels, HealthGrowsWithTheLayout) {
    struct Case {
        int layout;
        std::set<int> healths;
    };
    const Case cases[] = {
        {0, {2}},
        {1, {2, 3}},
        {3, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        LevelManager::_numberOfLevel = c.layout;
        std::vector<ExplodiveBarrel*> barrels;
        barrels.reserve(200);
        for (int i = 0; i < 200; ++i) barrels.push_back(MakeBarrel({1000.0f + 10.0f * static_cast<float>(i), 0, 0}));
        s.w.Step();
        std::set<int> seen;
        for (ExplodiveBarrel* b : barrels) {
            seen.insert(b->Health);
            EXPECT_EQ(b->stackVisual->_viewText->text, std::to_string(b->Health)) << "the label shows it";
            Destroy(b->gameObject());
        }
        EXPECT_EQ(seen, c.healths) << "layout " << c.layout;
        // The next case puts its barrels at the same places, so the world steps once after the
        // Destroy calls.
        s.w.Step();
    }
}

TEST_F(Barrels, AKillingHitShakesTheBarrelThenItExplodesAndIsGone) {
    ExplodiveBarrel* b = MakeBarrel({0, 0, 10});
    GameObject* fx = b->dieVFX.Get();
    s.w.Step();
    // The figures below start from this 2: the first hit leaves 1, the second 1 - 5 = -4, with no
    // stop at zero. A third hit that counted would give -9.
    ASSERT_EQ(b->Health, 2);
    b->TakeDamage(1);
    EXPECT_TRUE(b->Alive());
    b->TakeDamage(5);
    EXPECT_FALSE(b->Alive());
    s.w.StepSeconds(0.15f);
    EXPECT_TRUE(b->gameObject()->activeSelf()) << "still shaking";
    EXPECT_NE(b->transform()->position(), Vec3(0, 0, 10));
    b->TakeDamage(5);  // a hit during the shake is ignored
    EXPECT_EQ(b->Health, -4);
    EXPECT_FALSE(fx->activeSelf());
    s.w.StepSeconds(0.2f);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(Haptics::LightCount(), 1);
    // The shake ends where it began, and the effect stays there in the world.
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(fx->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(fx->transform()->position(), Vec3(0, 0, 10)), 0.0f, 1e-4f);
}

TEST_F(Barrels, TheBlastKillsOrdinaryEnemiesWithinFiveUnitsOnItsLayersWhoPayTheirKillMoney) {
    MakeMoney();
    const Vec3 at{0, 0, 10};
    // Barrels sit in a level layout that is placed away from the origin.
    GameObject* layout = s.w.Create("Layout");
    layout->transform()->SetPosition({20, 0, 30});
    ExplodiveBarrel* b = MakeBarrel(at, layout->transform());
    // Here (-20, 0, -20). The last case stands an enemy one unit from that point in world space,
    // some 35 units from the barrel, so it dies only if the blast is centred on the local
    // position.
    const Vec3 local = b->transform()->localPosition();
    struct Case {
        const char* what;
        Enemy* enemy;
        bool dies;
    };
    const Case cases[] = {
        {"4.9 units away", MakeEnemy(at + Vec3(4.9f, 0, 0)), true},
        {"4.9 units away, behind", MakeEnemy(at + Vec3(0, 0, -4.9f)), true},
        {"5.1 units away", MakeEnemy(at + Vec3(0, 0, 5.1f)), false},
        {"close, on a layer the barrel does not search", MakeEnemy(at + Vec3(1, 0, 0), squadtest::kCopter), false},
        {"a boss enemy, close", MakeEnemy(at + Vec3(-1, 0, 0), squadtest::kEnemy, true), false},
        {"at the barrel's place within its layout", MakeEnemy(local + Vec3(1, 0, 0)), false},
    };
    int died = 0;
    for (const Case& c : cases) c.enemy->OnDie.Add([&died](Enemy*) { ++died; });
    s.w.Step();
    b->TakeDamage(2);
    s.w.StepSeconds(0.25f);
    EXPECT_EQ(died, 0) << "not before the shake is over";
    s.w.StepSeconds(0.1f);
    for (const Case& c : cases) EXPECT_EQ(!c.enemy->gameObject()->activeSelf(), c.dies) << c.what;
    EXPECT_EQ(died, 2);
    // A blast is not a hit: the survivors keep their health.
    for (const Case& c : cases) {
        if (!c.dies) {
            EXPECT_EQ(c.enemy->Health, 50) << c.what;
        }
    }
    // Leaves the kill money half a second to fly before the wallet is read.
    s.w.StepSeconds(0.5f);
    EXPECT_EQ(s.wallet->money, 22) << "two kills at 11";
}

}  // namespace
