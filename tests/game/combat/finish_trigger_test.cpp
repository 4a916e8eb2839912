/*
 * Flies a squad into the finish volume of a simulated run and checks the boss fight that follows:
 * when it starts, which bosses it brings, and how it is won or lost. FinishRun holds the whole
 * setting. Build comes first, Arrive then moves the squad until the trigger has taken it, and
 * Bosses reads the bosses present at that moment. Between these calls a test may change the boss
 * template or the spawn records, because the bosses are made only once the fight begins. The
 * layout and passed-level numbers are static members of LevelManager, so they are set on the class
 * and not on the world.
 */
#include "game/combat/finish_trigger.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/render/scene/virtual_camera.h"
#include "engine/tween/tween.h"
#include "game/combat/enemy_boss.h"
#include "game/combat/game_camera.h"
#include "tests/game/combat/combat_world.h"

using namespace engine;
using combattest::CombatWorld;

namespace {

// The squad at track position 20, the finish line ahead, the arena beyond it.
struct FinishRun {
    // Declared first, so it is built before the other members and destroyed after them. The
    // pointers below refer to objects made in this world and are not owned here.
    CombatWorld s;
    FinishTrigger* finish = nullptr;
    GameCamera* cameras = nullptr;
    VirtualCamera* bossCam = nullptr;
    // The bosses are copies of this object, so a field changed here after Build and before Arrive
    // reaches each of them.
    EnemyBoss* bossTemplate = nullptr;
    std::vector<Transform*> points;
    Copter* copter = nullptr;

    // The health pair is a draw whose upper end is left out: the default {100, 101} can give only
    // 100, while {100, 200} gives 100 to 199.
    void Build(int layout, int bossCount, std::vector<int> health = {100, 101}, int damageLevel = 1) {
        LevelManager::_numberOfLevel = layout;
        s.stats.DamageIncrementer = damageLevel;
        s.MakeRun();
        s.MakePanels();
        s.MakeController();
        s.MakeSpawner();
        s.spawnData._spawnData = {SpawnEnemiesData{{s.MakeEnemyTemplate()}, 6.0f, 3}};
        // Without speed the enemies stay on the track, so a test can wait without one of them
        // reaching the squad.
        s.enemyStats.moveSpeed = {0, 0};

        GameObject* b = s.templates().CreateGameObject("Boss");
        b->SetLayer(squadtest::kEnemy);
        bossTemplate = b->AddComponent<EnemyBoss>();
        bossTemplate->stats = &s.spawnData;
        bossTemplate->playerdata = &s.stats;
        // Bosses stand still unless a test raises this, so a fight is not lost merely because time
        // passes.
        bossTemplate->_moveSpeed = 0.0f;
        b->AddComponent<SphereCollider>()->radius = 0.5f;
        GameObject* label = s.templates().CreateGameObject("Health", b->transform());
        label->AddComponent<WorldText>();
        label->AddComponent<StackVisualUI>();
        SpawnBossData bosses;
        bosses._enemiesToSpawn = {bossTemplate};
        bosses._bossCOuntOnLevel = bossCount;
        bosses._maxMinHealth = std::move(health);
        // There is a single record, yet tests use it with layouts 1 and 4 as well: the fight still
        // draws its bosses from it when the layout number is past the end of the list.
        s.spawnData._bossesOnLevel = {bosses};

        GameObject* cam = s.w.Create("RunCamera");
        cam->AddComponent<VirtualCamera>();
        cameras = cam->AddComponent<GameCamera>();
        GameObject* bc = s.w.Create("BossCamera");
        bossCam = bc->AddComponent<VirtualCamera>();
        // Starts switched off, so finding it active later shows that the fight has begun.
        bc->SetActive(false);
        cameras->virtualCamera_3 = bossCam;

        GameObject* line = s.w.Create("Finish");
        line->SetLayer(PhysicsLayers::NameToLayer("Finish"));
        line->transform()->SetPosition({0, 0, 30});
        finish = line->AddComponent<FinishTrigger>();
        auto* body = line->AddComponent<Rigidbody>();
        // Kinematic and without gravity, the body keeps the line where it was placed while the
        // squad moves into it.
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = line->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {10, 4, 2};
        finish->data = &s.spawnData;
        // Five points two units apart across the track: i = 0 gives x = -4, i = 3 gives 2 and i =
        // 4 gives 4. The line stands at z = 30, so they all lie at z = 45.
        for (int i = 0; i < 5; ++i) {
            GameObject* p = s.w.Create("Point" + std::to_string(i), line->transform());
            p->transform()->SetLocalPosition({-4.0f + 2.0f * static_cast<float>(i), 0, 15});
            points.push_back(p->transform());
            finish->spawnPoints.emplace_back(p->transform());
        }
        finish->_bossText = s.templates().CreateGameObject("BossTitle");
        s.w.Step();
        copter = s.JoinAt(0, 0);
        s.w.StepSeconds(0.3f);
        // Quiet until the fight turns the copters on again.
        copter->StopShoot();
    }
    // The squad flies into the finish volume.
    void Arrive() {
        s.playerFollower->followSpeed = 10.0f;
        s.playerFollower->Play();
        // The trigger's link to the copter stack is empty until it takes the squad, so it serves
        // as the sign of arrival. The limit of 120 steps is two seconds. ASSERT_TRUE needs a
        // function returning void, and on failure it leaves this helper only, not the test that
        // called it.
        ASSERT_TRUE(s.w.StepUntil([&] { return finish->_copterStacking.Get() != nullptr; }, 120));
        s.playerFollower->Stop();
    }
    // Empty references are left out. The result is a snapshot, so a test calls this again to count
    // bosses after a spawn or a death.
    std::vector<EnemyBoss*> Bosses() {
        std::vector<EnemyBoss*> out;
        for (auto& b : finish->enemyBosses)
            if (b) out.push_back(b.Get());
        return out;
    }
};

// Each TEST_F gets a fresh world from this fixture. Tests that loop over cases use plain TEST and
// make a FinishRun per pass instead.
struct Finish : ::testing::Test, FinishRun {};

TEST_F(Finish, TheFightWaitsForTheLastEnemyThenTakesTheSteeringAndCentresTheSquad) {
    Build(1, 2);
    s.spawner->StartSpawn();
    s.w.StepSeconds(0.5f);
    ASSERT_EQ(s.spawner->_aliveEnemies.size(), 3u);
    // Moved off centre on purpose, so that the return to the origin checked below is a real
    // movement.
    s.bottomMover->SetLocalPosition({2, 0, 1});
    Arrive();
    s.w.StepSeconds(1.0f);
    EXPECT_TRUE(Bosses().empty()) << "enemies are still on the track";
    EXPECT_TRUE(s.w.scene().FindObjectOfType<Controllers::Controller>());
    // Loops over a copy, because a death may take the enemy out of _aliveEnemies during the loop.
    // Arrival has already brought each enemy's health to 0 without killing it, so a single point
    // of damage finishes it.
    for (auto& e : std::vector<Ref<Enemy>>(s.spawner->_aliveEnemies)) {
        EXPECT_EQ(e->Health, 0);
        e->TakeDamage(1);
    }
    s.w.Step(2);
    EXPECT_EQ(Bosses().size(), 2u);
    EXPECT_TRUE(copter->_stopShooting);
    EXPECT_TRUE(bossCam->gameObject()->activeSelf()) << "the boss fight's view";
    EXPECT_TRUE(s.w.scene().Find("UI/BossTitle(Clone)"));
    EXPECT_FALSE(s.w.scene().FindObjectOfType<Controllers::Controller>()) << "the steering is taken away";
    s.w.StepSeconds(0.25f);
    EXPECT_LT(Vectors::Distance(s.bottomMover->localPosition(), {0, 0, 0}), 1e-4f);
    // With the two steps and the quarter second above, about 1.28 seconds of the fight have
    // passed, which is beyond the one-second pause in firing.
    s.w.StepSeconds(1.0f);
    EXPECT_FALSE(copter->_stopShooting) << "firing again a second after the fight began";
}

TEST_F(Finish, ASecondEntryDoesNothing) {
    Build(1, 1);
    Arrive();
    s.w.Step(2);
    EXPECT_FALSE(finish->GetComponent<BoxCollider>());
    EXPECT_FALSE(finish->GetComponent<Rigidbody>());
    ASSERT_EQ(Bosses().size(), 1u);
    // The collider and body are gone, so physics can no longer report an entry. Calling the
    // handler directly checks that the trigger itself also ignores a second one.
    finish->OnTriggerEnter(*s.squad->GetComponent<BoxCollider>());
    s.w.Step(2);
    EXPECT_EQ(Bosses().size(), 1u);
    // Counted over the scene too, which would show a boss that was spawned but never listed. The
    // template is not part of this scene.
    EXPECT_EQ(s.w.scene().FindObjectsOfType<EnemyBoss>().size(), 1u);
}

TEST(FinishBosses, HealthScaleAndPlaceOfEachBoss) {
    struct Case {
        int damageLevel;
        int lowest, highest, step;
    };
    // At damage level 5 the drawn health is doubled: 137 becomes 274, and the range 100 to 199
    // becomes 200 to 398 in steps of 2. Levels 3 and 1 leave the draw as it is.
    for (const Case c : {Case{5, 200, 398, 2}, Case{3, 100, 199, 1}, Case{1, 100, 199, 1}}) {
        std::set<int> healths;
        float minScale = 10, maxScale = 0;
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            FinishRun f;
            // Seeded once the world exists and before Build, so the draws of the fight follow from
            // this seed.
            Random::InitState(seed);
            f.Build(0, 3, {100, 200}, c.damageLevel);
            f.Arrive();
            f.s.w.Step(3);
            std::set<Transform*> used;
            std::set<float> scales;
            for (EnemyBoss* b : f.Bosses()) {
                healths.insert(b->Health);
                EXPECT_GE(b->Health, c.lowest);
                EXPECT_LE(b->Health, c.highest);
                EXPECT_EQ((b->Health - c.lowest) % c.step, 0);
                const Vec3 scale = b->transform()->localScale();
                EXPECT_FLOAT_EQ(scale.x, scale.y);
                EXPECT_FLOAT_EQ(scale.x, scale.z);
                scales.insert(scale.x);
                minScale = std::min(minScale, scale.x);
                maxScale = std::max(maxScale, scale.x);
                // A set keeps each point once, so two bosses on the same point would leave fewer
                // than three entries.
                for (Transform* p : f.points)
                    if (Vectors::Distance(p->position(), b->transform()->position()) < 1e-3f) used.insert(p);
            }
            EXPECT_EQ(used.size(), 3u) << "three different points";
            EXPECT_EQ(scales.size(), 3u) << "each boss draws its own scale";
        }
        EXPECT_GE(minScale, 0.6f);
        EXPECT_LE(maxScale, 1.6f);
        // Four seeds with three bosses each make twelve draws; more than three different values
        // show that health is drawn per boss and not once per fight.
        EXPECT_GT(healths.size(), 3u);
    }
}

// The played-level counter runs past the layouts: only the layout picks the record.
TEST(FinishBosses, TheLayoutsOwnRecordGivesTheCountAndTheHealth) {
    for (int layout : {0, 2}) {
        SCOPED_TRACE(layout);
        FinishRun f;
        f.Build(layout, 1);
        // Larger than the number of records, so a lookup by passed level could not give the
        // expected one.
        LevelManager::_passedLevel = 14;
        // A copy, not a reference, because the list is cleared on the next line.
        const SpawnBossData authored = f.s.spawnData._bossesOnLevel[0];
        f.s.spawnData._bossesOnLevel.clear();
        for (int i = 0; i < 4; ++i) {
            SpawnBossData record = authored;
            record._bossCOuntOnLevel = i + 1;
            // Each record allows one health only, so layout 2 must give three bosses with exactly
            // 300.
            record._maxMinHealth = {100 * (i + 1), 100 * (i + 1) + 1};
            f.s.spawnData._bossesOnLevel.push_back(record);
        }
        f.Arrive();
        f.s.w.Step(3);
        EXPECT_EQ(f.Bosses().size(), static_cast<size_t>(layout + 1));
        for (EnemyBoss* b : f.Bosses()) EXPECT_EQ(b->Health, 100 * (layout + 1));
    }
}

TEST_F(Finish, NoBossWinsAtTheFirstCheckOnLayoutZeroHalfASecondLater) {
    Build(0, 0);
    Arrive();
    s.w.Step();
    const double began = static_cast<double>(Time::time());
    ASSERT_TRUE(s.w.StepUntil([&] { return s.winPanel->activeSelf(); }, 60 * 4));
    // The first check comes 1.5 seconds into the fight and the win panel half a second after it.
    // The tolerance is two and a half steps.
    EXPECT_NEAR(static_cast<double>(Time::time()) - began, 1.5 + 0.5, 2.5 / 60);
    EXPECT_TRUE(copter->_stopShooting);
    EXPECT_FALSE(s.choosePanel->activeSelf());
}

TEST(FinishResult, TheLastBossDyingWinsAtTheNextCheck) {
    for (int layout : {0, 1, 4}) {
        SCOPED_TRACE(layout);
        FinishRun f;
        f.Build(layout, 2);
        f.Arrive();
        // Passes the first check at 1.5 seconds with both bosses alive, so the win has to come
        // from a later one.
        f.s.w.StepSeconds(1.6f);
        std::vector<EnemyBoss*> bosses = f.Bosses();
        ASSERT_EQ(bosses.size(), 2u);
        int shakes = 0;
        for (EnemyBoss* b : bosses) {
            // Ends any shake still running, so a tween found after the hit belongs to this death
            // and the first shake is not counted twice.
            Tween::Kill(f.bossCam->transform());
            b->TakeDamage(b->Health);
            shakes += Tween::IsTweening(f.bossCam->transform()) ? 1 : 0;
        }
        EXPECT_EQ(shakes, 2) << "every boss death shakes the boss fight's view";
        EXPECT_TRUE(f.Bosses().empty());
        // Checks are half a second apart, so 31 steps are enough to meet the next one.
        ASSERT_TRUE(f.s.w.StepUntil([&] { return f.copter->_stopShooting; }, 31));
        f.s.w.Step();
        EXPECT_FALSE(f.s.w.scene().Find("UI/BossTitle(Clone)")) << "the fight is over: its title goes";
        if (layout == 0) {
            EXPECT_FALSE(f.s.winPanel->activeSelf());
            // With the single step above this makes about 0.47 seconds, just short of the
            // half-second delay; the next 0.1 carries it past.
            f.s.w.StepSeconds(0.45f);
            EXPECT_FALSE(f.s.winPanel->activeSelf());
            f.s.w.StepSeconds(0.1f);
            EXPECT_TRUE(f.s.winPanel->activeSelf());
        } else {
            EXPECT_TRUE(f.s.choosePanel->activeSelf()) << "the choose panel at that check";
            f.s.w.StepSeconds(1.0f);
            EXPECT_FALSE(f.s.winPanel->activeSelf());
        }
    }
}

TEST_F(Finish, ABossReachingTheSquadLosesWhileTheOthersWalkOn) {
    Build(1, 2);
    bossTemplate->_moveSpeed = 3.0f;
    Arrive();
    s.w.Step(2);
    std::vector<EnemyBoss*> bosses = Bosses();
    ASSERT_EQ(bosses.size(), 2u);
    // The nearer boss walks fast; the controller's object is what they walk to.
    const Vec3 squadAt = s.player->transform()->position();
    bosses[0]->transform()->SetPosition({squadAt.x + 1.0f, 3.0f, squadAt.z + 3.0f});
    // Far enough back to be still walking when the first boss arrives.
    bosses[1]->transform()->SetPosition({squadAt.x, 0.0f, squadAt.z + 12.0f});
    ASSERT_TRUE(s.w.StepUntil([&] { return s.losePanel->activeSelf(); }, 60 * 4));
    const Vec3 p = bosses[0]->transform()->position();
    // Height is left out of the distance, since the boss stays three units up.
    EXPECT_LT(Vectors::Distance({p.x, 0, p.z}, {squadAt.x, 0, squadAt.z}), 0.55f);
    EXPECT_FLOAT_EQ(p.y, 3.0f) << "measured at the boss's own height";
    const float before = bosses[1]->transform()->position().z;
    s.w.StepSeconds(0.5f);
    EXPECT_LT(bosses[1]->transform()->position().z, before) << "the other boss walks on";
    EXPECT_GT(glm::dot(bosses[1]->transform()->forward(), {0, 0, -1}), 0.99f) << "facing the squad";
}

TEST_F(Finish, ALostFightStaysLostTheCoptersStopAndTheBossesLeftCannotWinIt) {
    Build(1, 2);
    Arrive();
    // Late enough for the copters to be firing again after their one-second pause.
    s.w.StepSeconds(1.2f);
    ASSERT_FALSE(copter->_stopShooting) << "the copters fire on the bosses";
    std::vector<EnemyBoss*> bosses = Bosses();
    ASSERT_EQ(bosses.size(), 2u);
    ASSERT_TRUE(s.w.scene().Find("UI/BossTitle(Clone)"));
    // One boss steps up to the squad (at the boss's own height): the run is lost.
    const Vec3 squadAt = s.player->transform()->position();
    bosses[0]->transform()->SetPosition({squadAt.x + 0.2f, 3.0f, squadAt.z});
    ASSERT_TRUE(s.w.StepUntil([&] { return s.wallet->Result() == UIInstance::RunResult::Lost; }, 60));
    s.w.Step();
    EXPECT_TRUE(copter->_stopShooting) << "the copters stop at once";
    EXPECT_FALSE(s.w.scene().Find("UI/BossTitle(Clone)")) << "the fight is over: its title goes";
    // Shot down after the loss, the bosses still open no win.
    for (EnemyBoss* b : bosses) b->TakeDamage(b->Health);
    // Long enough for several half-second checks, none of which may turn the loss into a win.
    s.w.StepSeconds(2.0f);
    EXPECT_TRUE(s.losePanel->activeSelf());
    EXPECT_FALSE(s.choosePanel->activeSelf());
    EXPECT_FALSE(s.winPanel->activeSelf());
}

TEST_F(Finish, OnABossEnemyLevelTheFinishLineLeavesTheRunToTheSpawner) {
    LevelManager::_passedLevel = 20;
    Build(1, 2);
    s.spawner->StartSpawn();
    s.w.StepSeconds(0.5f);
    ASSERT_EQ(s.spawner->_aliveEnemies.size(), 3u);
    s.playerFollower->followSpeed = 10.0f;
    s.playerFollower->Play();
    // The finish volume ends at z = 31, so at 33 the squad's object has passed right through it.
    ASSERT_TRUE(s.w.StepUntil([&] { return s.player->transform()->position().z > 33.0f; }, 120));
    s.playerFollower->Stop();
    s.w.StepSeconds(2.0f);
    EXPECT_FALSE(finish->spawner) << "the waves are not ended here";
    for (auto& e : s.spawner->_aliveEnemies) EXPECT_GT(e->Health, 0);
    EXPECT_TRUE(Bosses().empty());
    EXPECT_TRUE(s.w.scene().FindObjectOfType<Controllers::Controller>()) << "the steering stays";
    EXPECT_FALSE(bossCam->gameObject()->activeSelf());
    EXPECT_FALSE(s.choosePanel->activeSelf());
}

TEST_F(Finish, TheCoptersTurnOnTheBossNearestTheFinish) {
    Build(1, 3);
    Arrive();
    s.w.Step(2);
    std::vector<EnemyBoss*> bosses = Bosses();
    ASSERT_EQ(bosses.size(), 3u);
    const Vec3 at = finish->transform()->position();
    bosses[0]->transform()->SetPosition(at + Vec3(0, 0, 9));
    // This boss and the next are equally far from the finish, about 7.07 units against 9 for the
    // first, so the order of the list decides.
    bosses[1]->transform()->SetPosition(at + Vec3(-5, 0, 5));
    bosses[2]->transform()->SetPosition(at + Vec3(5, 0, 5));
    EXPECT_EQ(finish->GetClosestEnemy(finish->enemyBosses), bosses[1]) << "the first of equally near bosses";
    EXPECT_EQ(finish->GetClosestEnemy({}), nullptr);
    s.w.StepSeconds(1.6f);
    // Only the heading is compared, so the height difference is dropped.
    const Vec3 toBoss = bosses[1]->transform()->position() - copter->transform()->position();
    EXPECT_GT(glm::dot(copter->transform()->forward(), Vectors::Normalized({toBoss.x, 0, toBoss.z})), 0.99f);
}

}  // namespace
