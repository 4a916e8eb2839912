// The real content: the first layout's waves, kills that pay, and its finish
// with the boss fight, through the game scene as the program loads it.
#include <gtest/gtest.h>

#include "engine/input/scripted_input.h"
#include "engine/render/scene/camera_brain.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_boss.h"
#include "game/combat/enemy_spawner.h"
#include "game/combat/finish_trigger.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

// Each test gets a fresh world with the game scene loaded, and the three lookups below search it
// again on every call, so they don't hold a pointer across frames. SetUp asserts the load first:
// with broken content the test body doesn't run.
struct RealRun : ::testing::Test {
    copters_test::ContentWorld c;
    void SetUp() override {
        ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
        c.w.engine().LoadScene(1);
        c.w.Step(3);
    }
    // The press is held for two frames and the release gets one of its own, so per-frame input
    // code sees both edges. Both tests need this before any wave comes.
    void Tap() {
        c.input.scripted().Press(540, 300);
        c.w.Step(2);
        c.input.scripted().Release();
        c.w.Step();
    }
    EnemySpawner* spawner() { return FindObjectOfType<EnemySpawner>(); }
    CopterStacking* squad() { return FindObjectOfType<CopterStacking>(); }
    UIInstance* wallet() { return UIInstance::instance.Get(); }
};

TEST_F(RealRun, TheFirstTapSendsTheWavesAndAShotEnemyPaysTheKillBonus) {
    ASSERT_TRUE(spawner());
    EXPECT_TRUE(spawner()->_aliveEnemies.empty());
    Tap();
    ASSERT_TRUE(c.w.StepUntil([&] { return spawner()->_aliveEnemies.size() >= 3; }, 60));
    Enemy* first = spawner()->_aliveEnemies.front().Get();
    EXPECT_FALSE(first->boss);
    EXPECT_EQ(first->Health, 1) << "the first layout's enemies fall to one hit";
    const int32_t before = wallet()->money;
    // Shoot down the enemies still standing by hand.
    int kills = 0;
    // The loop walks a copy because a killed enemy leaves _aliveEnemies at once, which would break
    // iteration over the list itself.
    for (auto& e : std::vector<Ref<Enemy>>(spawner()->_aliveEnemies))
        if (e && e->Alive()) {
            e->TakeDamage(1);
            ++kills;
        }
    // With no kill the last check would compare the money with itself and prove nothing.
    ASSERT_GT(kills, 0);
    EXPECT_EQ(wallet()->money, before) << "paid when the icons arrive";
    c.w.StepSeconds(0.6f);
    // At least, not exactly: enemies the squad shoots in the same 0.6 s may pay too.
    EXPECT_GE(wallet()->money, before + kills) << "each kill pays the kill bonus's value (1)";
}

TEST_F(RealRun, TheFinishOfTheFirstLayoutEndsInABossFightAndAWin) {
    Tap();
    SplineFollower* follower = FindObjectOfType<Controllers::Controller>()->PlayerSplines.Get();
    FinishTrigger* finish = FindObjectOfType<FinishTrigger>();
    ASSERT_TRUE(finish);
    // Jump to just before the finish; the waves end there.
    // (the track runs nearly straight along z, so its distance there is about the line's z).
    follower->SetDistance(finish->transform()->position().z - 7.0f);
    ASSERT_TRUE(c.w.StepUntil([&] { return finish->_copterStacking.Get() != nullptr; }, 60 * 3));
    // The boss fight waits for the wave list to empty, so the enemies left over are removed by
    // hand. One point each is enough, as this layout's enemies have at most 1 health.
    for (auto& e : std::vector<Ref<Enemy>>(spawner()->_aliveEnemies))
        if (e) e->TakeDamage(1);
    ASSERT_TRUE(c.w.StepUntil([&] { return !finish->enemyBosses.empty(); }, 10));
    EXPECT_EQ(finish->enemyBosses.size(), 1u) << "one boss on the first layout";
    EXPECT_FALSE(FindObjectOfType<Controllers::Controller>());
    EnemyBoss* boss = finish->enemyBosses.front().Get();
    EXPECT_GE(boss->transform()->position().z, follower->transform()->position().z + 10.0f) << "in the arena ahead";
    c.w.StepSeconds(2.5f);
    auto* brain = FindObjectOfType<CameraBrain>();
    ASSERT_TRUE(brain);
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->Name(), "BossCamera");
    EXPECT_LT(boss->Health, 200) << "the copters turn on it and fire";
    // Damage equal to the health left brings the boss to exactly zero, however much the copters
    // had already taken.
    boss->TakeDamage(boss->Health);
    ASSERT_TRUE(c.w.StepUntil([&] { return wallet()->winPanel->activeSelf(); }, 60 * 2));
    EXPECT_FALSE(wallet()->loosePanel->activeSelf());
}

}  // namespace
