/*
 * Fires bullets from a single copter at the origin and follows them through launch, contact or
 * timeout, and return to the muzzle. The first shot leaves inside StartShoot itself, so slot 0 can
 * be inspected before the world is stepped. From then on game time advances only by stepping, and
 * each test picks its step lengths to fall just before or after an expected event. The later tests
 * refill the pool or destroy the copter, which leaves a flying bullet with no place to return to.
 */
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
    // At rest means inactive, parented to the fire point and at its origin, all three together. A
    // null slot counts as not parked.
    bool Parked(Bullet* b) {
        return b && !b->gameObject()->activeSelf() && b->transform()->parent() == copter->FirePoint() &&
               glm::length(b->transform()->localPosition()) < 1e-5f;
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

TEST_F(Bullets, ARefillDestroysTheRestingBulletsOfTheEarlierFill) {
    copter->StartShoot();
    copter->StopShoot();
    // References to the first fill are kept because the second StartShoot puts new bullets in the
    // slots. A reference tests false once its bullet is destroyed.
    std::vector<Ref<Bullet>> first(copter->bullets.begin(), copter->bullets.end());
    s.w.Step();
    copter->StartShoot();
    s.w.Step();
    int gone = 0;
    // Counting starts at 1 because slot 0 is in flight and outlives the refill.
    for (int i = 1; i < Copter::kPoolSize; ++i) gone += first[static_cast<size_t>(i)] ? 0 : 1;
    EXPECT_EQ(gone, Copter::kPoolSize - 1);
    // The one in flight finishes its flight, then goes too.
    ASSERT_TRUE(first[0]);
    EXPECT_TRUE(first[0]->InFlight());
    s.w.StepSeconds(4.1f);
    EXPECT_FALSE(first[0]);
    EXPECT_EQ(s.w.scene().FindObjectsOfType<Bullet>(true).size(), static_cast<size_t>(Copter::kPoolSize));
}

TEST_F(Bullets, ABulletWhoseCopterIsGoneDestroysItselfWhenItsFlightEnds) {
    Attacker* target = MakeAttacker(s.w, {0, 0, 4}, 100);
    copter->StartShoot();
    Ref<Bullet> flying = Slot(0);
    Ref<GameObject> fx = flying->GetVFX();
    Destroy(copter->gameObject());
    s.w.Step();
    ASSERT_TRUE(flying);
    EXPECT_EQ(s.w.scene().FindObjectsOfType<Bullet>(true).size(), 1u) << "the resting ones went with the copter";
    s.w.StepSeconds(0.6f);
    EXPECT_EQ(target->Health, 90);
    EXPECT_FALSE(flying);
    // Its effect plays out where it hit and goes afterwards.
    ASSERT_TRUE(fx);
    s.w.StepSeconds(1.0f);
    EXPECT_FALSE(fx);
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
