#include <gtest/gtest.h>

#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/trail_renderer.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::MakeAttacker;
using squadtest::SquadWorld;

namespace {

struct Bullets : ::testing::Test {
    SquadWorld s;
    Copter* copter = nullptr;

    void SetUp() override {
        s.MakeTable(1);
        // One volley a second, straight along +z from the origin.
        copter = s.Spawn(0, {0, 0, 0});
        copter->copterBase._fireRate = 1.0f;
        s.w.Step();
    }
    Bullet* Slot(int i) { return copter->bullets[static_cast<size_t>(i)].Get(); }
    // Resting: off in the pool, placed as a child of its fire point at the muzzle would be.
    bool Parked(Bullet* b) {
        return b && !b->gameObject()->activeSelf() && !b->transform()->parent() &&
               b->parent.Get() == copter->FirePoint() && glm::length(b->transform()->localPosition()) < 1e-5f;
    }
};

TEST_F(Bullets, TheFirstAttackerInTheWayIsHurtAndTheBulletComesBack) {
    Attacker* near = MakeAttacker(s.w, {0, 0, 3}, 100);
    Attacker* far = MakeAttacker(s.w, {0, 0, 6}, 100);
    copter->StartShoot();
    Bullet* b = Slot(0);
    ASSERT_TRUE(b->InFlight());
    EXPECT_EQ(b->transform()->parent(), nullptr);
    // At 10 units a second, 0.6 s would also carry the bullet to the far attacker, so its full
    // health shows that the flight ended at the near one. The next volley is due only after a
    // second.
    s.w.StepSeconds(0.6f);  // 10 units a second: the near one is met after about 0.25 s
    EXPECT_EQ(near->Health, 90);
    EXPECT_EQ(far->Health, 100);
    EXPECT_TRUE(Parked(b));
    // The hit effect stays in the world where the bullet ended.
    GameObject* fx = b->GetVFX();
    EXPECT_EQ(fx->transform()->parent(), nullptr);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_NEAR(fx->transform()->position().z, 2.5f, 0.35f);
}

TEST_F(Bullets, ColliderWithoutHealthStillEndsTheFlight) {
    // On a layer bullets meet, like an enemy's armour.
    GameObject* wall = s.w.Create("Wall");
    wall->SetLayer(squadtest::kEnemy);
    wall->transform()->SetPosition({0, 0, 2});
    wall->AddComponent<BoxCollider>();
    copter->StartShoot();
    Bullet* b = Slot(0);
    s.w.StepSeconds(0.5f);
    EXPECT_TRUE(Parked(b));
    // The expected 1.5 is the wall's centre at 2 less half a unit for its near side.
    EXPECT_NEAR(b->GetVFX()->transform()->position().z, 1.5f, 0.35f);
}

TEST_F(Bullets, ABulletThatMeetsNothingComesBackAfterItsLifetime) {
    copter->StartShoot();
    // Stopping at once holds back later volleys but not the shot already fired, so slot 0 is the
    // only flight to follow.
    copter->StopShoot();
    Bullet* b = Slot(0);
    // The two waits straddle the 4 s lifetime: at 3.9 s the bullet is still flying, near z = 39,
    // and at 4.05 s it must be back.
    s.w.StepSeconds(3.9f);
    EXPECT_TRUE(b->InFlight());
    EXPECT_GT(b->transform()->position().z, 35.0f);
    s.w.StepSeconds(0.15f);
    EXPECT_TRUE(Parked(b));
    EXPECT_EQ(b->_rigidbody->velocity, Vec3(0.0f));
    EXPECT_FALSE(b->_collider->enabled());
    // It flies again from the muzzle, with a fresh lifetime, and comes back again.
    b->Run(copter->FirePoint()->forward(), 10.0f);
    EXPECT_LT(glm::length(b->transform()->position() - copter->FirePoint()->position()), 1e-4f);
    s.w.StepSeconds(3.9f);
    EXPECT_TRUE(b->InFlight());
    s.w.StepSeconds(0.15f);
    EXPECT_TRUE(Parked(b));
}

TEST_F(Bullets, ALaunchInFlightStartsTheLifetimeOver) {
    copter->StartShoot();
    copter->StopShoot();
    Bullet* b = Slot(0);
    s.w.StepSeconds(3.0f);
    // The first launch's timer would run out at 4 s, one second after this relaunch. The check at
    // 6 s falls between that and the second timer's end at 7 s.
    b->Run(copter->FirePoint()->forward(), 10.0f);
    s.w.StepSeconds(3.0f);
    EXPECT_TRUE(b->InFlight()) << "one timer per flight: the first one does not cut the second short";
    s.w.StepSeconds(1.1f);
    EXPECT_TRUE(Parked(b));
}

TEST_F(Bullets, ARefillHandsTheEarlierFillBackAsNewBulletsWithoutMakingMore) {
    copter->copterBase._fireRate = 0.02f;
    copter->attackSpeedMult = 1.0f;  // a launch every frame
    copter->StartShoot();
    s.w.Step(9);
    copter->StopShoot();
    std::vector<Ref<Bullet>> first;
    for (const Ref<Bullet>& b : copter->bullets)
        if (b) first.push_back(b);
    ASSERT_EQ(first.size(), 10u);
    first[0]->Remove();  // one at rest, nine in flight
    copter->StartShoot();
    copter->StopShoot();
    s.w.Step();
    // To whatever named it, a bullet of the earlier fill is gone, as a destroyed
    // one was: the resting one at once, those in flight when they land.
    EXPECT_FALSE(first[0]);
    EXPECT_TRUE(first[5] && first[5]->InFlight());
    s.w.StepSeconds(4.1f);
    for (const Ref<Bullet>& b : first) EXPECT_FALSE(b);
    // Fills that come and go, as joins and boss fights make them: the pool
    // never holds more bullets than were ever in flight at once, and a few.
    int most = 0;
    for (int round = 0; round < 12; ++round) {
        copter->StartShoot();
        for (int f = 0; f < 20 + 10 * (round % 3); ++f) {
            s.w.Step();
            int flying = 0;
            for (Bullet* b : s.Bullets()) flying += b->InFlight() ? 1 : 0;
            most = std::max(most, flying);
        }
        copter->StopShoot();
        s.w.Step(round % 2 ? 200 : 5);
    }
    EXPECT_GE(most, 30);
    EXPECT_LE(s.Bullets().size(), static_cast<size_t>(most + 2));
}

// Trigger reports go out in creation order, so a bullet taken from the pool
// must sort where a copy made at its fill would have.
TEST_F(Bullets, ABulletFirstFiredLaterSortsAsIfMadeAtTheFill) {
    copter->StartShoot();  // slot 0 flies at once
    Attacker* later = MakeAttacker(s.w, {5, 0, 0}, 100);
    s.w.StepSeconds(1.05f);  // the next volley takes slot 1
    ASSERT_TRUE(Slot(1));
    EXPECT_LT(Slot(1)->creationOrder(), later->creationOrder()) << "slot 1 belongs to the fill before the attacker";
    copter->StartShoot();  // a refill after the attacker, fired at its next volley
    s.w.StepSeconds(1.0f);
    Bullet* refilled = Slot((copter->bull + Copter::kPoolSize - 1) % Copter::kPoolSize);
    ASSERT_TRUE(refilled);
    EXPECT_GT(refilled->creationOrder(), later->creationOrder());
}

TEST_F(Bullets, ABulletWhoseCopterIsGoneGoesBackToThePoolWhenItsFlightEnds) {
    Attacker* target = MakeAttacker(s.w, {0, 0, 4}, 100);
    copter->StartShoot();
    Ref<Bullet> flying = Slot(0);
    Bullet* raw = flying.Get();
    Destroy(copter->gameObject());
    s.w.Step();
    ASSERT_TRUE(flying);
    s.w.StepSeconds(0.6f);
    EXPECT_EQ(target->Health, 90);
    EXPECT_FALSE(flying) << "its old self is gone";
    ASSERT_EQ(s.Bullets().size(), 1u);
    EXPECT_EQ(s.Bullets()[0], raw) << "the same bullet waits in the pool";
    EXPECT_FALSE(raw->gameObject()->activeSelf());
    EXPECT_EQ(BulletPool::Get().spares(), 1u);
}

TEST_F(Bullets, ALevelUnloadEndsEveryFlight) {
    s.w.engine().SetScene(0, {"Empty", [](Scene&) {}});
    copter->StartShoot();
    Bullet* b = Slot(0);
    ASSERT_TRUE(b->InFlight());
    s.w.engine().LoadScene(0);
    s.w.Step();
    EXPECT_FALSE(b->InFlight());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(BulletPool::Get().spares(), 1u);
}

TEST_F(Bullets, TrailAndHitEffectTakeTheBulletsColour) {
    MaterialDesc d;
    d.name = "BulletTestOrange";
    d.color = Color(1, 0.5f, 0, 1);
    MaterialLibrary::Define(d);
    GameObject* t = s.bulletTemplate->gameObject();
    // The template gets its material and trail before StartShoot, since the fill makes the bullets
    // from it.
    t->AddComponent<MeshRenderer>()->materialNames = {"BulletTestOrange"};
    s.bulletTemplate->_trail = t->AddComponent<TrailRenderer>();
    copter->StartShoot();
    s.w.Step();
    Bullet* b = Slot(0);
    EXPECT_EQ(b->_trail->startColor, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(b->GetVFX()->GetComponent<ParticleSystem>()->startColor, Color(1, 0.5f, 0, 1));
}

TEST_F(Bullets, OnlyTheFirstContactOfAFlightCounts) {
    // Two attackers overlapping at the same spot: the bullet ends at the first report.
    Attacker* a = MakeAttacker(s.w, {0, 0, 3}, 100);
    Attacker* b = MakeAttacker(s.w, {0, 0, 3}, 100);
    copter->StartShoot();
    s.w.StepSeconds(0.6f);
    // Either attacker may be reported first, so the sum is checked: one hit of 10 leaves 190,
    // while two would leave 180.
    EXPECT_EQ(a->Health + b->Health, 190);
}

}  // namespace
