/*
 * Checks a health bar by changing an Attacker's health, stepping the world and reading the
 * transforms that result. A bar placed under its attacker finds it without being told, while one
 * hung elsewhere is given the attacker and an offset to follow. The tests cover the length of the
 * fill, the shake after a hit, hiding on death and following.
 */
#include "game/combat/health_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/scene/camera.h"
#include "game/combat/attacker.h"
#include "tests/game/combat/combat_world.h"

using namespace engine;
using combattest::CombatWorld;

namespace {

TEST(HealthBar, FillShrinksTowardTheLeftEndFromTheHealthFirstSeen) {
    CombatWorld s;
    GameObject* cam = s.w.Create("Main Camera");
    cam->transform()->SetPosition({0, 10, -10});
    cam->AddComponent<Camera>();
    GameObject* boss = s.w.Create("Boss");
    boss->transform()->SetPosition({0, 0, 20});
    auto* attacker = boss->AddComponent<Attacker>();
    GameObject* barObject = s.w.Create("HealthBar", boss->transform());
    barObject->transform()->SetLocalPosition({0, 3, 0});
    Transform* fill = s.w.Create("Fill", barObject->transform())->transform();
    auto* bar = barObject->AddComponent<HealthBar>();
    bar->fill = fill;
    bar->width = 2.0f;
    // The attacker's health comes after the bar has started, as a boss's does at its own start.
    s.w.Step();
    // The first health the bar sees counts as full, so 40 is the base for the fractions below.
    attacker->Health = 40;
    s.w.Step();
    EXPECT_FLOAT_EQ(fill->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(fill->localPosition().x, 0.0f);

    // The fill is scaled about its middle, so it must also move left by half the lost width. At 30
    // of 40 the scale is 0.75, and with a width of 2 the shift is (1 - 0.75) * 2 / 2 = 0.25.
    // Health below zero counts as empty, which puts the fill at the left end, x = -1.
    const struct {
        int32_t health;
        float scale, x;
    } steps[] = {{30, 0.75f, -0.25f}, {10, 0.25f, -0.75f}, {-5, 0.0f, -1.0f}};
    for (const auto& c : steps) {
        attacker->Health = c.health;
        s.w.Step();
        EXPECT_FLOAT_EQ(fill->localScale().x, c.scale) << c.health;
        EXPECT_FLOAT_EQ(fill->localPosition().x, c.x) << "the left end stays put at " << c.health;
    }
    // Turned with the camera's line of sight, so it is seen face on.
    const Vec3 away = glm::normalize(barObject->transform()->position() - cam->transform()->position());
    EXPECT_NEAR(glm::dot(barObject->transform()->forward(), away), 1.0f, 1e-4f);
}

TEST(HealthBar, AHitShakesTheBarAboutItsPlaceAndItSettlesBack) {
    CombatWorld s;
    GameObject* cam = s.w.Create("Main Camera");
    cam->transform()->SetPosition({0, 10, -10});
    cam->AddComponent<Camera>();
    GameObject* boss = s.w.Create("Boss");
    boss->transform()->SetPosition({2, 0, 20});
    auto* attacker = boss->AddComponent<Attacker>();
    // Set before the bar exists, so the bar starts from full health and the first ten steps
    // contain no hit.
    attacker->Health = 40;
    GameObject* barObject = s.w.Create("HealthBar", boss->transform());
    barObject->transform()->SetLocalPosition({0, 3, 0});
    auto* bar = barObject->AddComponent<HealthBar>();
    bar->shakeSeconds = 0.25f;
    bar->shakeDistance = 0.2f;
    // The boss's position plus the bar's local offset of three units up.
    const Vec3 rest{2, 3, 20};
    auto away = [&] { return Vectors::Distance(barObject->transform()->position(), rest); };
    for (int i = 0; i < 10; ++i) {
        s.w.Step();
        EXPECT_LT(away(), 1e-5f) << "no hit, no shake";
    }

    // Written directly rather than through TakeDamage: a drop in health between two steps is
    // enough to start the shake.
    attacker->Health = 30;
    float most = 0.0f;
    float sideways = 0.0f;          // along the bar's own right, the way it mostly shakes
    for (int i = 0; i < 15; ++i) {  // a quarter of a second
        s.w.Step();
        most = std::max(most, away());
        sideways =
            std::max(sideways,
                     std::fabs(glm::dot(barObject->transform()->position() - rest, barObject->transform()->right())));
        // Allows a tenth over shakeDistance, so 0.22 units at most.
        EXPECT_LE(away(), 0.2f * 1.1f) << "never farther than its distance";
    }
    EXPECT_GT(most, 0.1f) << "seen to shake";
    EXPECT_GT(sideways, 0.1f);
    s.w.StepSeconds(0.1f);
    EXPECT_LT(away(), 1e-5f) << "back in its place once the shake is over";
    // Compared exactly: the bar returns to its stored place, so repeated hits cannot make it
    // drift.
    EXPECT_EQ(barObject->transform()->localPosition(), Vec3(0, 3, 0));

    attacker->TakeDamage(1000);
    s.w.Step();
    EXPECT_FALSE(barObject->activeSelf()) << "the bar goes with its attacker's life";
}

TEST(HealthBar, ABarHungElsewhereFollowsItsAttackerOverItsHead) {
    CombatWorld s;
    GameObject* root = s.w.Create("BossEnemyRider");
    GameObject* enemy = s.w.Create("Enemy", root->transform());
    auto* attacker = enemy->AddComponent<Attacker>();
    attacker->Health = 50;
    GameObject* barObject = s.w.Create("HealthBar", root->transform());
    auto* bar = barObject->AddComponent<HealthBar>();
    // The bar is a sibling of the enemy and not its child, so the link has to be given.
    bar->attacker = attacker;
    bar->followAttacker = true;
    bar->followOffset = {0, 3, 0};
    for (const Vec3 at : {Vec3(0, 10, 30), Vec3(1.5f, 2, 28), Vec3(-2, 2, 25)}) {
        enemy->transform()->SetLocalPosition(at);  // dropping in, then running at the squad
        // One step per position: the bar must catch up within the same step, even after a jump.
        s.w.Step();
        EXPECT_LT(Vectors::Distance(barObject->transform()->position(), enemy->transform()->position() + Vec3(0, 3, 0)),
                  1e-4f);
    }
}

}  // namespace
