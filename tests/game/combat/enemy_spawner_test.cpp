/*
 * Plays runs of the enemy spawner frame by frame and checks when enemies appear, what health they
 * get and how a run ends. Waves builds the world, Start notes the time and starts spawning, and
 * Run steps while logging arrivals into madeAt and healthOf, which the tests compare with timings
 * worked out by hand. KillOldest thins the list between calls of Run and keeps the arrival count
 * right through killed. BossLevel adds a boss template and its title on level 10; its tests end
 * the run by a win, by an enemy in reach or by a loss from elsewhere.
 */
#include "game/combat/enemy_spawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/game/combat/combat_world.h"

using namespace engine;
using combattest::CombatWorld;

namespace {

// A spawner on a run whose squad stands still at track position 20.
struct Waves : ::testing::Test {
    CombatWorld s;
    std::vector<SplineFollower*> templates;
    // When each enemy was made, in seconds since StartSpawn, and its health.
    std::vector<double> madeAt;
    std::vector<int> healthOf;
    double t0 = 0;

    // Sets the level and the wave record before the spawner is made, because the step at the end
    // is where the spawner picks its template: tests read enemyNumber right after it. Settings
    // that are read later, such as the boss's, can still be changed between Build and Start.
    void Build(int passedLevel, int templateCount = 1, int firstWave = 3) {
        LevelManager::_passedLevel = passedLevel;
        s.MakeRun();
        s.MakeWallet();
        s.MakePanels();
        for (int i = 0; i < templateCount; ++i) templates.push_back(s.MakeEnemyTemplate("Rider" + std::to_string(i)));
        SpawnEnemiesData waves;
        for (SplineFollower* t : templates) waves._enemiesToSpawn.emplace_back(t);
        waves._spawnersInRow = firstWave;
        s.spawnData._spawnData = {waves};
        s.MakeSpawner();
        // Enemies that stand where they are made, so only the waves decide.
        s.enemyStats.moveSpeed = {0, 0};
        s.w.Step();
    }
    void Start() {
        // Taken right before StartSpawn, so the times in madeAt count from the start of spawning
        // and not from the start of the world.
        t0 = static_cast<double>(Time::time());
        s.spawner->StartSpawn();
    }
    // Steps, noting every enemy the moment it appears in the spawner's list.
    void Run(float seconds) {
        // Seconds become whole frames at 60 a second, so 0.45 s is 27 steps. Rounding keeps a
        // float product just under a whole number from losing a frame.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            // Alive plus killed is the number of enemies made so far. Without killed, an enemy
            // shot between two calls would hide a new arrival, since the dead leave the list.
            const size_t before = s.spawner->_aliveEnemies.size() + killed;
            s.w.Step();
            const size_t after = s.spawner->_aliveEnemies.size() + killed;
            for (size_t k = before; k < after; ++k) {
                madeAt.push_back(static_cast<double>(Time::time()) - t0);
                // New enemies join at the back of the list, so the back is the one that has just
                // arrived. Its health is noted now, before anything can damage it.
                healthOf.push_back(s.spawner->_aliveEnemies.back()->Health);
            }
        }
    }
    // Enemies removed by KillOldest. An enemy that leaves the list in another way while Run counts
    // would not be included and would throw the arrival log off.
    size_t killed = 0;
    // Shoots down the oldest n enemies at once.
    void KillOldest(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // The front is read afresh each time round: a hit for its whole health takes an enemy
            // off the list, and the next oldest moves up. At least n enemies must be alive, as
            // nothing here checks for an empty list.
            Enemy* e = s.spawner->_aliveEnemies.front().Get();
            e->TakeDamage(e->Health);
            ++killed;
        }
    }
};

TEST_F(Waves, OneTemplatePerLevelTheLevelsOwnUntilTheListRunsOut) {
    Build(3, 4);
    // Level 3 with four templates takes index 2, one less than the level.
    EXPECT_EQ(s.spawner->enemyNumber, 2);
    Start();
    Run(1.0f);
    ASSERT_FALSE(s.spawner->_aliveEnemies.empty());
    // The Enemy sits on a child of the spawned object, so the template's name is found one level
    // up.
    for (auto& e : s.spawner->_aliveEnemies) EXPECT_EQ(e->transform()->parent()->gameObject()->Name(), "Rider2(Clone)");
}

TEST(WavesTemplates, PastTheListEachLevelDrawsOneForTheWholeLevel) {
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // A fresh world per seed, because the template is picked once for a level. Level 7 lies
        // past the four templates, so the pick is random: it must stay within 0 to 3.
        CombatWorld s(seed);
        LevelManager::_passedLevel = 7;
        s.MakeRun();
        SpawnEnemiesData waves;
        for (int i = 0; i < 4; ++i)
            waves._enemiesToSpawn.emplace_back(s.MakeEnemyTemplate("Rider" + std::to_string(i)));
        s.spawnData._spawnData = {waves};
        s.MakeSpawner();
        s.w.Step();
        drawn.insert(s.spawner->enemyNumber);
        EXPECT_GE(s.spawner->enemyNumber, 0);
        EXPECT_LT(s.spawner->enemyNumber, 4);
    }
    // A fixed fallback, such as the last template, would give the same index for the twelve seeds
    // and fail here.
    EXPECT_GT(drawn.size(), 1u);
}

TEST_F(Waves, TheFirstWaveComesAQuarterSecondAfterTheTapFiveHundredthsApart) {
    Build(1);
    Start();
    // The third enemy is due at 0.25 + 2 x 0.05 = 0.35 s and the next wave at about 0.60 s, so
    // 0.45 s sees exactly one wave.
    Run(0.45f);
    ASSERT_EQ(madeAt.size(), 3u);
    // Waits end on whole frames of 1/60 s.
    EXPECT_NEAR(madeAt[0], 0.25, 1.5 / 60);
    EXPECT_NEAR(madeAt[1] - madeAt[0], 0.05, 1.5 / 60);
    EXPECT_NEAR(madeAt[2] - madeAt[1], 0.05, 1.5 / 60);
    for (int h : healthOf) EXPECT_EQ(h, 10) << "wave 1: health x 1";
}

TEST_F(Waves, FiveOrFewerAliveBringTheNextWaveAtOnce) {
    Build(1);
    Start();
    Run(0.5f);
    ASSERT_EQ(madeAt.size(), 3u);
    // Wave 2 has 3 + 2 = 5 enemies, due from about 0.60 to 0.80 s. By 1.05 s there are eight, and
    // as eight is more than five the spawner holds back wave 3.
    Run(0.55f);
    // 3 <= 5: the phase switched in the tick that completed the wave.
    ASSERT_EQ(madeAt.size(), 8u);
    EXPECT_NEAR(madeAt[3] - madeAt[2], 0.25, 1.5 / 60);
    for (size_t i = 3; i < 8; ++i) EXPECT_EQ(healthOf[i], 20) << "wave 2: health x 2";
    EXPECT_EQ(s.spawner->phase, 2);
    // Eight alive: wave 3 waits for its countdown (6 + 2 = 8) or for a kill-down.
    Run(1.0f);
    EXPECT_EQ(madeAt.size(), 8u);
    KillOldest(3);
    Run(0.5f);
    EXPECT_GT(madeAt.size(), 8u) << "5 left: the next wave comes at the next tick";
}

TEST_F(Waves, TheRecordSetsHowFewAliveBringTheNextWave) {
    Build(1);
    // Written after Build, so the spawner has to read the limit from the record when spawning
    // starts or later, not during its set-up.
    s.spawnData._spawnData[0]._aliveForNextPhase = 2;
    Start();
    Run(1.0f);
    EXPECT_EQ(madeAt.size(), 3u) << "3 alive is more than 2: wave 2 waits";
    KillOldest(1);
    Run(0.5f);
    EXPECT_GT(madeAt.size(), 3u) << "2 left: the next wave comes at the next tick";
}

TEST_F(Waves, WithSixOrMoreAliveACountdownOfSixRunsOutAfterTwelveTicks) {
    Build(1, 1, 6);
    Start();
    Run(1.0f);
    ASSERT_EQ(madeAt.size(), 6u);
    Run(2.5f);
    ASSERT_GE(madeAt.size(), 7u);
    // Twelve decrements use up a countdown of 6, so one takes 0.5. They come 0.2 s apart beginning
    // at once, which puts the twelfth at 11 x 0.2 = 2.2 s. The tolerance is wider than in the
    // tests above because more waits are chained, and they end on whole frames.
    EXPECT_NEAR(madeAt[6] - madeAt[5], 2.2 + 0.2 + 0.05, 2.5 / 60) << "twelfth decrement at 2.2 s, then 0.2 + 0.05";
    // Wave 2 is out after about 3.3 s of the 5.5 s run. With 14 alive, wave 3 waits for a
    // countdown of 8, sixteen ticks, and so falls outside the window.
    Run(2.0f);
    EXPECT_EQ(madeAt.size(), 6u + 8u) << "wave 2 adds its number: 6 + 2";
}

TEST(WavesBossLevels, EveryTenthPlayedLevelEndsWithTheBossEnemy) {
    struct Case {
        int level;
        bool boss;
    };
    for (const Case c : {Case{10, true}, Case{20, true}, Case{30, true}, Case{11, false}, Case{9, false}}) {
        EXPECT_EQ(EnemySpawner::IsBossLevel(c.level), c.boss) << c.level;
    }
}

// A level-10 run: the spawner sends two waves, then the boss enemy.
struct BossLevel : Waves {
    SplineFollower* bossTemplate = nullptr;
    void BuildBossLevel(int damageLevel) {
        s.stats.DamageIncrementer = damageLevel;
        Build(10);
        // Slow, so the boss enemy comes within reach only when a test brings it there.
        s.spawnData._bossEnemySpeed = 0.5f;
        bossTemplate = s.MakeEnemyTemplate("BossRider", true);
        // The boss template and the title are set after the spawner's first step and are first
        // needed when the boss comes.
        s.spawner->_BossEnemy = bossTemplate;
        GameObject* title = s.templates().CreateGameObject("BossTitle");
        s.spawner->_bossText = title;
    }
    // Null until the boss has come and again once it is off the list, so the tests use it both as
    // a loop condition and as a check.
    Enemy* Boss() {
        for (auto& e : s.spawner->_aliveEnemies)
            if (e->boss) return e.Get();
        return nullptr;
    }
};

TEST_F(BossLevel, TwoWavesThenTheBossWithHealthFromTheDamageLevelAlone) {
    BuildBossLevel(5);
    s.spawnData._bossEnemySpeed = 3.25f;
    LevelManager::_numberOfLevel = 0;
    Start();
    // Nobody shoots: both waves run their countdowns out (6, then 6 + 2).
    for (int i = 0; i < 60 * 12 && !Boss(); ++i) Run(1.0f / 60.0f);
    // The loop above steps one frame at a time and stops in the frame the boss appears, so its
    // speed and distance are read before it has moved on.
    Enemy* boss = Boss();
    ASSERT_TRUE(boss);
    // madeAt[7] is the last of the 3 + 5 wave enemies. A countdown of 8 takes sixteen ticks, the
    // last at 15 x 0.2 = 3.0 s.
    EXPECT_NEAR(madeAt.back() - madeAt[7], 3.0, 3.0 / 60) << "the boss comes when wave 2's countdown runs out";
    EXPECT_EQ(madeAt.size(), 3u + 5u + 1u) << "no enemies of wave 3";
    // 1000 for each of the five damage steps; neither the layout's table nor the wave number
    // enters.
    EXPECT_EQ(boss->Health, 5000);
    EXPECT_FLOAT_EQ(boss->_spline->followSpeed, 3.25f) << "the record's speed";
    EXPECT_FLOAT_EQ(boss->_spline->GetDistance(), s.playerFollower->GetDistance() + 20.0f);
    EXPECT_TRUE(s.w.scene().Find("UI/BossTitle(Clone)")) << "the boss title is shown";
}

TEST_F(BossLevel, TheRecordSetsTheBossEnemysHealthPerDamageStepItsGrowthAndItsPay) {
    BuildBossLevel(5);
    s.spawnData._bossEnemyHealthPerDamageLevel = 200;
    s.spawnData._bossEnemyHealthGrowthPerLevel = 0.01f;
    s.spawnData._bossEnemyKillBonusTimes = 60;
    // The riders' growth is theirs alone.
    s.enemyStats._healthGrowthPerLevel = 1.0f;
    Start();
    for (int i = 0; i < 60 * 12 && !Boss(); ++i) Run(1.0f / 60.0f);
    Enemy* boss = Boss();
    ASSERT_TRUE(boss);
    Run(1.0f / 60.0f);
    // 200 x 5 = 1000. The growth of 0.01 counts the nine levels after the first, so the factor is
    // 1.09.
    EXPECT_EQ(boss->Health, 1090) << "200 a damage step x 5, grown by 9% on the tenth level";
    EXPECT_EQ(boss->_dieMoney, 660) << "60 kill bonuses of 11";
}

TEST_F(BossLevel, NoEnemyLeftWinsAndStopsTheSquad) {
    BuildBossLevel(1);
    // The fixture's squad stands still; it needs a speed here so that the stop after the win can
    // be seen.
    s.playerFollower->followSpeed = 2.0f;
    Start();
    Run(13.0f);
    ASSERT_TRUE(Boss());
    ASSERT_TRUE(s.w.scene().Find("UI/BossTitle(Clone)"));
    while (s.spawner->_aliveEnemies.size() > 1) KillOldest(1);
    // The loop above shot from the front of the list. The boss joined last, so it is the one still
    // alive.
    s.w.StepSeconds(0.55f);
    EXPECT_FLOAT_EQ(s.playerFollower->followSpeed, 2.0f) << "the boss is left: the run goes on";
    KillOldest(1);
    s.w.StepSeconds(0.55f);
    EXPECT_FLOAT_EQ(s.playerFollower->followSpeed, 0.0f);
    EXPECT_FALSE(s.w.scene().Find("UI/BossTitle(Clone)")) << "decided: the title goes";
    // The end comes in two stages: the squad stops and the title goes first, and the panel follows
    // within this second wait.
    s.w.StepSeconds(0.55f);
    EXPECT_TRUE(s.winPanel->activeSelf());
    EXPECT_FALSE(s.losePanel->activeSelf());
}

TEST_F(BossLevel, TheBossEnemyInReachLosesEvenBehindAStragglerOfTheWaves) {
    BuildBossLevel(1);
    Copter* copter = s.JoinAt(0, 0);
    // The copter may be destroyed while the test steps. The Ref turns null then, where the plain
    // pointer would dangle, so the check below accepts either gone or dying.
    Ref<Copter> ref = copter;
    s.w.StepSeconds(0.3f);
    // A shooting copter could kill the enemies this test needs alive.
    copter->StopShoot();
    Start();
    Run(13.0f);
    Enemy* boss = Boss();
    ASSERT_TRUE(boss);
    ASSERT_GE(s.spawner->_aliveEnemies.size(), 2u);
    // The case depends on this order: a rider heads the list, so looking at the first enemy alone
    // would miss the boss.
    ASSERT_FALSE(s.spawner->_aliveEnemies.front()->boss);
    const Vec3 at = s.spawner->transform()->position();
    // A straggler of the waves, first in the list, far ahead; the boss enemy
    // right over the squad, where the squad would otherwise fly on under it.
    for (auto& e : s.spawner->_aliveEnemies) {
        e->_spline->followSpeed = 0;
        // Taken off its mover with its world pose kept, so nothing carries the enemy along the
        // track and the position set next stays put.
        e->transform()->SetParent(nullptr, true);
        e->transform()->SetPosition({at.x, at.y, at.z + (e->boss ? 1.0f : 30.0f)});
    }
    s.w.StepSeconds(0.55f);
    EXPECT_TRUE(!ref || ref->Dying()) << "every copter is destroyed";
    EXPECT_FALSE(s.w.scene().Find("UI/BossTitle(Clone)")) << "decided: the title goes";
    s.w.StepSeconds(0.55f);
    EXPECT_TRUE(s.losePanel->activeSelf());
    EXPECT_FALSE(s.winPanel->activeSelf());
}

TEST_F(BossLevel, ARunLostAnotherWayEndsTheBossFightAndCannotBeWonAfter) {
    BuildBossLevel(1);
    Start();
    Run(13.0f);
    ASSERT_TRUE(Boss());
    ASSERT_TRUE(s.w.scene().Find("UI/BossTitle(Clone)"));
    // The last copter rammed: the squad's own loss.
    s.wallet->Lose(0.1f);
    s.w.StepSeconds(0.6f);
    EXPECT_FALSE(s.w.scene().Find("UI/BossTitle(Clone)"));
    while (!s.spawner->_aliveEnemies.empty()) KillOldest(1);
    // Every enemy is now dead, which would otherwise count as a win. The wait is long enough for
    // the win panel to show if the earlier loss did not block it.
    s.w.StepSeconds(2.0f);
    EXPECT_TRUE(s.losePanel->activeSelf());
    EXPECT_FALSE(s.winPanel->activeSelf());
}

TEST_F(BossLevel, AFirstLivingEnemyWithinFourUnitsAlongZLosesEvenFarToTheSide) {
    BuildBossLevel(1);
    Copter* copter = s.JoinAt(0, 0);
    Ref<Copter> ref = copter;
    s.w.StepSeconds(0.3f);
    copter->StopShoot();
    Start();
    Run(13.0f);
    ASSERT_TRUE(Boss());
    // A rider of the waves and not the boss: the reach rule holds for whichever enemy heads the
    // list.
    Enemy* first = s.spawner->_aliveEnemies.front().Get();
    // Stand the first enemy 3.9 behind the spawner, far to the side.
    first->_spline->followSpeed = 0;
    const Vec3 at = s.spawner->transform()->position();
    first->transform()->SetParent(nullptr, true);
    first->transform()->SetPosition({at.x + 30.0f, at.y, at.z - 3.9f});
    // Only the gap along z counts: 3.9 is inside the reach of 4, though the straight distance is
    // over 30.
    s.w.StepSeconds(0.55f);
    EXPECT_TRUE(!ref || ref->Dying()) << "every copter is destroyed";
    EXPECT_FLOAT_EQ(s.playerFollower->followSpeed, 0.0f);
    s.w.StepSeconds(0.55f);
    EXPECT_TRUE(s.losePanel->activeSelf());
}

TEST_F(BossLevel, TheRecordSetsWhereTheBossEnemyStartsAndHowCloseItReaches) {
    BuildBossLevel(1);
    s.spawnData._bossEnemyAhead = 35.0f;
    s.spawnData._bossEnemyReach = 8.0f;
    Copter* copter = s.JoinAt(0, 0);
    Ref<Copter> ref = copter;
    s.w.StepSeconds(0.3f);
    copter->StopShoot();
    Start();
    for (int i = 0; i < 60 * 14 && !Boss(); ++i) Run(1.0f / 60.0f);
    Enemy* boss = Boss();
    ASSERT_TRUE(boss);
    // Replaces the usual 20 units. Exact equality works because the loop stopped in the frame the
    // boss was made.
    EXPECT_FLOAT_EQ(boss->_spline->GetDistance(), s.playerFollower->GetDistance() + 35.0f);
    // 6 behind: out of the usual reach of 4, within the record's 8.
    Enemy* first = s.spawner->_aliveEnemies.front().Get();
    first->_spline->followSpeed = 0;
    const Vec3 at = s.spawner->transform()->position();
    first->transform()->SetParent(nullptr, true);
    first->transform()->SetPosition({at.x + 30.0f, at.y, at.z - 6.0f});
    s.w.StepSeconds(0.55f);
    EXPECT_TRUE(!ref || ref->Dying()) << "every copter is destroyed";
    s.w.StepSeconds(0.55f);
    EXPECT_TRUE(s.losePanel->activeSelf());
}

TEST_F(BossLevel, ARunLostToTheWavesGetsNoBossEnemy) {
    BuildBossLevel(1);
    Start();
    Run(1.0f);
    // Lost while the waves are still coming; the 13 s that follow are what the other tests allow
    // for the boss to arrive.
    s.wallet->Lose(0.1f);
    Run(13.0f);
    EXPECT_FALSE(Boss());
    EXPECT_FALSE(s.w.scene().Find("UI/BossTitle(Clone)")) << "no title over the lose panel";
    EXPECT_TRUE(s.losePanel->activeSelf());
}

TEST_F(Waves, TheWaveEndStopsTheWavesAndRaisesStartBossFightOnceTheListIsEmpty) {
    Build(1);
    Start();
    Run(0.5f);
    ASSERT_EQ(s.spawner->_aliveEnemies.size(), 3u);
    int raised = 0;
    // Zeroes the enemies' health and sets them riding at 3, but leaves them on the list. The event
    // waits for the list to empty, so a listener added after this call still hears it.
    s.spawner->KillAllEnemies();
    s.spawner->StartBossFight.Add([&] { ++raised; });
    for (auto& e : s.spawner->_aliveEnemies) {
        EXPECT_EQ(e->Health, 0);
        EXPECT_FLOAT_EQ(e->_spline->followSpeed, 3.0f);
    }
    Run(2.0f);
    EXPECT_EQ(madeAt.size(), 3u) << "no more waves";
    EXPECT_EQ(raised, 0);
    // These enemies already have zero health, so the hit is for 0 damage; it must still take them
    // off the list.
    KillOldest(2);
    s.w.StepSeconds(0.2f);
    EXPECT_EQ(raised, 0) << "one enemy is still on the track";
    KillOldest(1);
    s.w.Step();
    EXPECT_EQ(raised, 1);
    s.w.StepSeconds(0.5f);
    // Raised once for the wave end, not on every frame in which the list is empty.
    EXPECT_EQ(raised, 1);
}

TEST_F(Waves, TheWaveEndWithNoEnemyAliveRaisesStartBossFightOneFrameLater) {
    Build(1);
    int raised = 0;
    s.spawner->StartBossFight.Add([&] { ++raised; });
    s.spawner->KillAllEnemies();
    // Even with nothing to wait for, the event is not raised inside the call, so callers can still
    // add listeners until the next frame.
    EXPECT_EQ(raised, 0);
    s.w.Step();
    EXPECT_EQ(raised, 1);
}

TEST_F(Waves, TheFirstTapStartsTheSpawner) {
    Build(1);
    s.w.Step();
    // Start is not called here: the press alone has to set the spawner going. It is held for two
    // frames so that the input is seen before the release.
    s.input.scripted().Press(100, 100);
    s.w.Step(2);
    s.input.scripted().Release();
    Run(0.5f);
    EXPECT_EQ(s.spawner->_aliveEnemies.size(), 3u);
}

}  // namespace
