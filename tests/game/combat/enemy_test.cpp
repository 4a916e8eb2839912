/*
 * Follows single enemies from placement to death: their health, where they appear, which copter
 * they chase and what they leave behind. Health and placement tests read an enemy right after
 * PlaceEnemy. The Chase fixture lets one ride back to a standing squad and counts copter deaths
 * through the squad's event. The death tests hit an enemy for its whole health, then step time to
 * watch the pay, the effect and the ragdoll with its joint. Templates are changed before
 * PlaceEnemy, since the placed enemy is a copy of them.
 */
#include "game/combat/enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/random.h"
#include "engine/physics/fixed_joint.h"
#include "engine/render/cpu/mesh_builder.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "tests/game/combat/combat_world.h"

using namespace engine;
using combattest::CombatWorld;

namespace {

TEST(EnemyHealth, FromTheLayoutsTableTheDamageLevelAndTheWave) {
    // Expected health is a table entry x the damage level's factor x the wave. For layout 2,
    // damage level 5 and wave 3 that is 10 or 20 x 2 x 3 = 60 or 120. Wave 0 counts as 1, so
    // health does not drop to zero: layout 1 at damage level 6 gives 5 x 3 = 15.
    struct Case {
        int layout;
        int damageLevel;
        int wave;
        std::set<int> possible;
    };
    // Layout 2's table is {10, 20}; layouts past the table take its last entry.
    const Case cases[] = {
        {2, 5, 3, {60, 120}}, {2, 1, 1, {10, 20}}, {2, 2, 1, {10, 20}}, {2, 3, 1, {10, 20}},
        {2, 4, 1, {10, 20}},  {2, 6, 1, {30, 60}}, {2, 1, 0, {10, 20}}, {0, 1, 3, {9}},
        {0, 3, 2, {6}},       {7, 1, 1, {40}},     {1, 6, 0, {15}},
    };
    for (const Case& c : cases) {
        CombatWorld s;
        s.enemyStats.HealthOnLevel = {{{3}}, {{5}}, {{10, 20}}, {{40}}};
        s.stats.DamageIncrementer = c.damageLevel;
        LevelManager::_numberOfLevel = c.layout;
        s.MakeRun();
        SplineFollower* tmpl = s.MakeEnemyTemplate();
        std::set<int> seen;
        // Forty enemies per case, because the table entry is drawn at random. The sets must match
        // exactly, so each listed value has to turn up at least once and no other may.
        for (int i = 0; i < 40; ++i) seen.insert(s.PlaceEnemy(tmpl, c.wave)->Health);
        EXPECT_EQ(seen, c.possible) << "layout " << c.layout << ", damage level " << c.damageLevel << ", wave "
                                    << c.wave;
    }
}

// The level number's growth comes before the damage level and the wave multiply.
TEST(EnemyHealth, GrowsWithThePlayedLevelWhenTheRecordAsks) {
    // With n as the levels after the first, the table's 10 is multiplied by 1 + a x n + b x n².
    // Level 11 has n = 10: 1 + 0.2 + 0.11 = 1.31. The last case reaches about 4 billion, past 32
    // bits, and is held at the limit.
    struct Case {
        float a, b;
        int passedLevel;
        int damageLevel;
        int wave;
        int health;
    };
    const Case cases[] = {
        {0, 0, 150, 1, 1, 10},                    // no growth: the layout's table alone
        {0.02f, 0.0011f, 1, 1, 1, 10},            // the first level is never grown
        {0.02f, 0.0011f, 11, 1, 2, 26},           // 10 x 1.31 = 13, then the wave
        {0.02f, 0.0011f, 101, 5, 3, 840},         // 10 x 14, x 2 for damage step 5, x 3 for the wave
        {0.25f, 0, 2, 1, 1, 13},                  // 12.5 rounds half away from zero
        {1.0f, 0.01f, 200001, 1, 1, 2147483647},  // held at the 32-bit limit
    };
    for (const Case& c : cases) {
        CombatWorld s;
        s.enemyStats._healthGrowthPerLevel = c.a;
        s.enemyStats._healthGrowthPerLevelSquared = c.b;
        s.stats.DamageIncrementer = c.damageLevel;
        LevelManager::_passedLevel = c.passedLevel;
        s.MakeRun();
        EXPECT_EQ(s.PlaceEnemy(s.MakeEnemyTemplate(), c.wave)->Health, c.health)
            << "growth " << c.a << " + " << c.b << " n², level " << c.passedLevel;
    }
}

TEST(EnemyPlacement, TwentyFiveUnitsAheadAtHeightOneUpToThreeAside) {
    CombatWorld s;
    s.MakeRun(30.0f);
    SplineFollower* tmpl = s.MakeEnemyTemplate();
    float minX = 10, maxX = -10;
    for (int i = 0; i < 30; ++i) {
        Enemy* e = s.PlaceEnemy(tmpl);
        // The squad stands at 30, and the enemy is put 25 further along: 55.
        EXPECT_FLOAT_EQ(e->_spline->GetDistance(), 55.0f);
        EXPECT_EQ(e->_spline->GetSpline(), s.track);
        EXPECT_FLOAT_EQ(e->_spline->followSpeed, 4.0f);
        // The sideways shift is on the enemy itself, inside its mover, so it is read as a local
        // position while the mover keeps the distance along the track.
        const Vec3 local = e->transform()->localPosition();
        EXPECT_FLOAT_EQ(local.y, 1.0f);
        EXPECT_FLOAT_EQ(local.z, 0.0f);
        minX = std::min(minX, local.x);
        maxX = std::max(maxX, local.x);
    }
    EXPECT_GE(minX, -3.0f);
    EXPECT_LE(maxX, 3.0f);
    // If x is spread evenly over -3 to 3, a third of the draws lie beyond 1 on one side. Thirty
    // draws then miss that side about five times in a million.
    EXPECT_LT(minX, -1.0f) << "spread to both sides";
    EXPECT_GT(maxX, 1.0f);
}

TEST(EnemyTarget, TheNearestCopterTheFirstOfEqualsNoneForAnEmptyList) {
    CombatWorld s;
    s.MakeRun();
    Enemy* e = s.PlaceEnemy(s.MakeEnemyTemplate());
    e->transform()->SetPosition({0, 1, 0});
    Copter* far = s.Spawn(0, {0, 1, 5});
    Copter* leftTwin = s.Spawn(0, {-2, 1, 0});
    Copter* rightTwin = s.Spawn(0, {2, 1, 0});
    // Both twins are 2 units away, and the one listed first wins. Swapping them in the next line
    // shows that the order decides and not the side.
    EXPECT_EQ(e->GetClosestEnemy({far, leftTwin, rightTwin}), leftTwin);
    EXPECT_EQ(e->GetClosestEnemy({far, rightTwin, leftTwin}), rightTwin);
    EXPECT_EQ(e->GetClosestEnemy({nullptr, far}), far) << "missing entries are skipped";
    EXPECT_EQ(e->GetClosestEnemy({}), nullptr);
    EXPECT_EQ(e->GetClosestEnemy({nullptr}), nullptr);
}

// The squad stands still; an enemy placed ahead walks back to it and chases.
struct Chase : ::testing::Test {
    CombatWorld s;
    Copter* copter = nullptr;
    int deaths = 0;

    void SetUp() override {
        s.MakeRun();
        s.MakeMoneyShow();
        s.w.Step();
        copter = s.JoinAt(0, 0.0f);
        s.w.StepSeconds(0.3f);
        // Added after the copter has joined and settled, so deaths counts only what happens in the
        // test itself.
        s.squad->OnCopterDie.Add([this] { ++deaths; });
    }
    // Puts one enemy on the track ahead of the squad and silences the fixture's copter. A test
    // that adds another copter has to stop that one's fire itself.
    Enemy* Place(bool boss = false) {
        Enemy* e = s.PlaceEnemy(s.MakeEnemyTemplate("Rider", boss));
        // Out of the copter's line of fire, so only the chase decides.
        e->transform()->SetLocalPosition({3, 1, 0});
        copter->StopShoot();
        return e;
    }
};

TEST_F(Chase, ACaughtUpEnemyRamsTheNearestCopterAndIsSpentWithoutPay) {
    Enemy* e = Place();
    Ref<Enemy> ref = e;
    int raised = 0;
    e->OnDie.Add([&](Enemy*) { ++raised; });
    Ref<Copter> target = copter;
    // At 4 units a second the 25 units take a little over 6 s, so 12 s is a generous limit and
    // running into it means the enemy did not ram.
    ASSERT_TRUE(s.w.StepUntil([&] { return !target || target->Dying(); }, 60 * 12));
    EXPECT_EQ(deaths, 1);
    // Ramming raises the same event as being shot; the missing pay is what tells the two deaths
    // apart.
    EXPECT_EQ(raised, 1);
    s.w.StepSeconds(0.2f);
    EXPECT_FALSE(ref && ref->gameObject()->activeSelf()) << "spent after 0.15 s";
    // Longer than the 0.5 s in which a shot enemy's money arrives, so a payment on its way would
    // show by now.
    s.w.StepSeconds(0.6f);
    EXPECT_EQ(s.wallet->money, 0) << "a spent enemy pays nothing";
    EXPECT_TRUE(s.LiveEnemies().empty());
}

TEST_F(Chase, AChasingEnemyFacesTheCopterItRunsAt) {
    Enemy* e = Place();
    ASSERT_TRUE(
        s.w.StepUntil([&] { return e->_spline->GetDistance() - s.playerFollower->GetDistance() < 1.0f; }, 60 * 12));
    s.w.Step(3);
    const Vec3 toCopter = copter->transform()->position() - e->transform()->position();
    // Height is dropped because the enemy turns on the level; 0.99 allows about 8 degrees off the
    // copter.
    const Vec3 level = Vectors::Normalized({toCopter.x, 0, toCopter.z});
    EXPECT_GT(glm::dot(e->transform()->forward(), level), 0.99f);
}

TEST_F(Chase, TheBossEnemyStopsAtItsCopterAndSparesIt) {
    Enemy* e = Place(true);
    ASSERT_TRUE(
        s.w.StepUntil([&] { return e->_spline->GetDistance() - s.playerFollower->GetDistance() < 1.0f; }, 60 * 12));
    // Plenty of time to ram from under a unit away, as an ordinary enemy would.
    s.w.StepSeconds(2.0f);
    EXPECT_FALSE(copter->Dying());
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(e->gameObject()->activeSelf());
}

TEST_F(Chase, ACopterDestroyedDuringTheChaseEndsItAndTheEnemyRidesOn) {
    Enemy* e = Place();
    ASSERT_TRUE(
        s.w.StepUntil([&] { return e->_spline->GetDistance() - s.playerFollower->GetDistance() < 1.0f; }, 60 * 12));
    // One more frame, so that the chase is under way before its target starts to go.
    s.w.Step();
    copter->DestroyCopter(0.15f);
    s.w.StepSeconds(1.0f);
    // The one death is the copter's own destruction; the enemy did not add a second.
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(e->gameObject()->activeSelf()) << "not spent";
    EXPECT_TRUE(e->Alive());
}

// Its copter gone, the enemy does not give up: it runs at the nearest copter left.
TEST_F(Chase, AnEnemyWhoseCopterVanishedRamsTheNextNearest) {
    Ref<Copter> other = s.JoinAt(0, -0.3f);
    // Having a parent shows the second copter has joined the squad, which makes it a possible next
    // target.
    ASSERT_TRUE(other && other->transform()->parent());
    other->StopShoot();
    Enemy* e = Place();
    Ref<Enemy> ref = e;
    ASSERT_TRUE(
        s.w.StepUntil([&] { return e->_spline->GetDistance() - s.playerFollower->GetDistance() < 1.0f; }, 60 * 12));
    s.w.Step();
    // Gone at once, as a copter replaced by a gate's new one is.
    engine::Destroy(copter->gameObject());
    ASSERT_TRUE(s.w.StepUntil([&] { return !other || other->Dying(); }, 60 * 10)) << "the other copter is rammed";
    // The first copter was removed outright and raised no death, so the one counted is the rammed
    // copter.
    EXPECT_EQ(deaths, 1);
    s.w.StepSeconds(0.3f);
    EXPECT_FALSE(ref && ref->gameObject()->activeSelf()) << "spent on the other copter";
}

// A copter on its way out is still there until it is destroyed: an enemy that
// reaches it first is spent on it, and the copter still dies only once.
TEST_F(Chase, AnEnemyReachingADyingCopterIsSpentOnIt) {
    Enemy* e = Place();
    int raised = 0;
    e->OnDie.Add([&](Enemy*) { ++raised; });
    // Distance over the ground, ignoring height, as the copter and the enemy need not be level
    // with each other.
    auto apart = [&] {
        const Vec3 d = copter->transform()->position() - e->transform()->position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    ASSERT_TRUE(s.w.StepUntil([&] { return apart() < 0.4f; }, 60 * 12));
    copter->DestroyCopter(0.15f);
    // Shorter than the 0.15 s the copter needs to go, so it still exists when the enemy is
    // expected to reach it.
    s.w.StepSeconds(0.1f);
    EXPECT_EQ(raised, 1) << "spent on the dying copter";
    EXPECT_EQ(deaths, 1);
    s.w.StepSeconds(0.2f);
    EXPECT_FALSE(e->gameObject()->activeSelf());
}

TEST(EnemyChase, AnEmptySquadLetsTheEnemyRideOn) {
    CombatWorld s;
    s.MakeRun();
    s.w.Step();
    Enemy* e = s.PlaceEnemy(s.MakeEnemyTemplate());
    ASSERT_TRUE(
        s.w.StepUntil([&] { return e->_spline->GetDistance() - s.playerFollower->GetDistance() < 1.0f; }, 60 * 12));
    s.w.StepSeconds(1.0f);
    EXPECT_TRUE(e->gameObject()->activeSelf());
    // From under 1 unit ahead, one second at 4 units a second carries the enemy about 3 units past
    // the squad, so 2 is a safe margin.
    EXPECT_LT(e->_spline->GetDistance(), s.playerFollower->GetDistance() - 2.0f) << "still on its mover";
}

TEST(EnemyDeath, AShotEnemyFallsPaysItsKillMoneyOnArrivalAndLeavesTheList) {
    CombatWorld s;
    s.MakeRun();
    s.MakeMoneyShow();
    s.w.Step();
    SplineFollower* tmpl = s.MakeEnemyTemplate();
    GameObject* rider = tmpl->gameObject()->transform()->children()[0]->gameObject();
    GameObject* vfx = s.templates().CreateGameObject("DieVFX", rider->transform());
    vfx->SetActive(false);
    // Set on the template's enemy before placing, so the placed enemy carries its own copy of the
    // effect.
    rider->GetComponent<Enemy>()->dieVFX = vfx;
    Enemy* e = s.PlaceEnemy(tmpl);
    s.w.Step();
    int raised = 0;
    e->OnDie.Add([&](Enemy*) { ++raised; });
    // The pulse count is shared and may not start at zero, so only the difference is checked.
    const int pulses = Haptics::LightCount();
    // Fetched before the hit: dying detaches the effect from the enemy, and it has to outlive the
    // rider that is switched off.
    GameObject* effect = e->dieVFX.Get();

    e->TakeDamage(e->Health);
    EXPECT_FALSE(e->Alive());
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(e->gameObject()->activeSelf());
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(effect->transform()->parent(), nullptr);
    EXPECT_EQ(Haptics::LightCount(), pulses + 1);
    EXPECT_EQ(s.wallet->money, 0) << "paid when the icon arrives";
    s.w.StepSeconds(0.5f);
    EXPECT_EQ(s.wallet->money, 11) << "5 + 3 x 2";

    // A barrel's blast on the dead enemy pays nothing more.
    e->Die();
    s.w.StepSeconds(0.5f);
    EXPECT_EQ(s.wallet->money, 11);
    EXPECT_EQ(raised, 1);
}

// An enemy whose template carries a ragdoll with a head, placed and set up.
Enemy* EnemyWithRagdoll(CombatWorld& s) {
    s.physics.SetGravity({0, -9.81f, 0});
    s.MakeRun();
    SplineFollower* tmpl = s.MakeEnemyTemplate();
    GameObject* rider = tmpl->gameObject()->transform()->children()[0]->gameObject();
    GameObject* body = s.templates().CreateGameObject("Ragdoll", rider->transform());
    // Inactive in the template, so the body does not fall while the enemy is alive; death is what
    // switches it on.
    body->SetActive(false);
    auto* ragdoll = body->AddComponent<Ragdoll>();
    ragdoll->force = 20.0f;
    GameObject* head = s.templates().CreateGameObject("Head", body->transform());
    head->transform()->SetLocalPosition({0, 1.5f, 0});
    ragdoll->head = head->AddComponent<Rigidbody>();
    head->AddComponent<SphereCollider>()->radius = 0.2f;
    rider->GetComponent<Enemy>()->ragdoll = ragdoll;
    Enemy* e = s.PlaceEnemy(tmpl);
    s.w.Step();
    return e;
}

TEST(EnemyDeath, TheRagdollFallsAndGoesWithItsJointAfterFiveSeconds) {
    CombatWorld s;
    Enemy* e = EnemyWithRagdoll(s);
    // A Ref, so the test can tell when the fallen body is really destroyed: it then reads as null.
    Ref<GameObject> fallen = e->ragdoll->gameObject();
    e->TakeDamage(e->Health);
    ASSERT_TRUE(fallen);
    EXPECT_TRUE(fallen->activeSelf());
    EXPECT_EQ(fallen->transform()->parent(), nullptr);
    // The joint is a separate object in the scene, found by name. It is tied to the ragdoll's
    // head, the body's first child.
    Ref<GameObject> joint = s.w.scene().Find("joint");
    ASSERT_TRUE(joint);
    ASSERT_TRUE(joint->GetComponent<FixedJoint>());
    EXPECT_EQ(joint->GetComponent<FixedJoint>()->connectedBody.Get(),
              fallen->transform()->children()[0]->gameObject()->GetComponent<Rigidbody>());
    auto* jointBody = joint->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(jointBody->mass, 10000.0f);
    EXPECT_EQ(jointBody->constraints, RigidbodyConstraints::FreezeRotation);
    s.w.StepSeconds(0.3f);
    // Only the Ragdoll component goes this early; the object itself stays until the five seconds
    // are over.
    EXPECT_FALSE(fallen->GetComponent<Ragdoll>()) << "removed at once";
    // 0.3 + 4.8 = 5.1 s after the fall, just past the limit.
    s.w.StepSeconds(4.8f);
    EXPECT_FALSE(fallen);
    EXPECT_FALSE(joint) << "the joint goes with the body";
}

// A drawn body two units tall hangs from the head, its top 3 units up at the
// fall; it goes once the top is half a unit under the ground, else at five seconds.
TEST(EnemyDeath, TheRagdollGoesOnceAllOfItHasSunkUnderTheGround) {
    MeshLibrary::Add("FallenBodyBox", MeshBuilder::Box({0.6f, 2.0f, 0.4f}, glm::vec4(1.0f)));
    // The times follow from free fall at 9.81. With the ground at -0.6 the top must drop from 3 to
    // -1.1, so 4.1 units take sqrt(8.2 / 9.81) = 0.91 s. At -20 it is 23.5 units and 2.19 s. A
    // ground at minus infinity is not reached, which leaves the five seconds.
    struct Case {
        float ground;
        float stays;  // seconds, from the fall to about a frame before it goes
    };
    for (Case c : {Case{-0.6f, 0.92f}, Case{-20.0f, 2.2f}, Case{-std::numeric_limits<float>::infinity(), 5.0f}}) {
        SCOPED_TRACE(c.ground);
        CombatWorld s;
        Enemy* e = EnemyWithRagdoll(s);
        GameObject* model = s.w.Create("Model", e->ragdoll->head->transform());
        model->transform()->SetLocalPosition({0, -0.5f, 0});
        model->AddComponent<MeshRenderer>()->meshName = "FallenBodyBox";
        // Set on the placed enemy's ragdoll before the hit, so the fall starts with the case's own
        // ground.
        e->ragdoll->groundHeight = c.ground;
        Ref<GameObject> fallen = e->ragdoll->gameObject();
        e->TakeDamage(e->Health);
        Ref<GameObject> joint = s.w.scene().Find("joint");
        ASSERT_TRUE(joint);
        // Checked 0.05 s before the expected moment and again 0.05 s after it, which pins the
        // removal to a window of a tenth of a second.
        s.w.StepSeconds(c.stays - 0.05f);
        EXPECT_TRUE(fallen) << "still in sight";
        EXPECT_TRUE(joint);
        s.w.StepSeconds(0.1f);
        EXPECT_FALSE(fallen);
        EXPECT_FALSE(joint) << "the joint goes with the body";
    }
}

TEST(EnemyDeath, WithoutDrawingTheRagdollGoesAtOnceAndLaterRandomDrawsAreTheSame) {
    // The first random value after the death, with and without drawing. Both worlds start with the
    // same seed, so a death that used up fewer draws when nothing is drawn would make the two
    // values differ.
    float nextDraw[2] = {};
    for (bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing" : "not drawing");
        CombatWorld s;
        s.w.engine().SetDrawsFrames(drawing);
        Enemy* e = EnemyWithRagdoll(s);
        Ref<GameObject> fallen = e->ragdoll->gameObject();
        e->TakeDamage(e->Health);
        // Drawn before the next step, so that only the set-up and the death itself can have moved
        // the random sequence.
        nextDraw[drawing ? 0 : 1] = engine::Random::value();
        s.w.Step();
        EXPECT_EQ(static_cast<bool>(fallen), drawing);
        EXPECT_EQ(static_cast<bool>(s.w.scene().Find("joint")), drawing);
    }
    EXPECT_EQ(nextDraw[0], nextDraw[1]);
}

}  // namespace
