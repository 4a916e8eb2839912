#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::MakeAttacker;
using squadtest::SquadWorld;

namespace {

// Frames of 1/128 s: waits land within one frame of their time.
constexpr float kFrame = 1.0f / 128.0f;

struct Firing : ::testing::Test {
    SquadWorld s{kFrame};
    Copter* copter = nullptr;

    void SetUp() override {
        s.MakeTable(1);
        copter = s.Spawn(0, {0, 0, 0});
        s.w.Step();  // set-up: the pool's slots exist
    }

    // Game times of every launch from StartShoot on, until `seconds` have passed.
    std::vector<double> Record(float seconds, const std::function<void(double)>& each = {}) {
        std::vector<double> times;
        double start = Time::timeAsDouble();
        int last = copter->bull;
        auto take = [&] {
            int now = copter->bull;
            int n = (now - last + Copter::kPoolSize) % Copter::kPoolSize;
            for (int i = 0; i < n; ++i) times.push_back(Time::timeAsDouble() - start);
            last = now;
        };
        copter->StartShoot();
        take();
        while (Time::timeAsDouble() - start < static_cast<double>(seconds)) {
            s.w.Step();
            take();
            if (each) each(Time::timeAsDouble() - start);
        }
        while (!times.empty() && times.back() > static_cast<double>(seconds)) times.pop_back();
        return times;
    }
};

TEST_F(Firing, PeriodComesFromTheStatsAndTheFireRateLevel) {
    struct Case {
        float fireRate;
        int level;
        float expected;
    };
    for (Case c : {Case{0.5f, 1, 0.47f}, Case{0.5f, 0, 0.5f}, Case{0.3f, 5, 0.15f}, Case{1.6f, 1, 1.57f}}) {
        copter->copterBase._fireRate = c.fireRate;
        s.stats.FireRateIncrementer = c.level;
        EXPECT_NEAR(copter->Firerate(), c.expected, 1e-5f) << c.fireRate << " at level " << c.level;
    }
    // A fire-rate gate of +5 takes 0.05 s more off the wait.
    copter->copterBase._fireRate = 0.5f;
    s.stats.FireRateIncrementer = 1;
    copter->AddSpeedRate(5);
    EXPECT_NEAR(copter->Firerate() - copter->attackSpeedMult, 0.42f, 1e-5f);
}

TEST_F(Firing, DamageIsTakenAtTheFill) {
    copter->copterBase._attack = 7;
    s.stats.DamageIncrementer = 3;
    copter->StartShoot();
    s.stats.DamageIncrementer = 5;
    // A slot first fired after the change still carries the fill's damage.
    s.w.StepSeconds(0.55f);
    ASSERT_TRUE(copter->bullets[1]);
    EXPECT_TRUE(copter->bullets[1]->InFlight());
    EXPECT_EQ(copter->bullets[1]->_damage, 21);
    EXPECT_EQ(copter->Attack(), 35);
    copter->StartShoot();
    s.w.StepSeconds(0.5f);
    const Bullet* next =
        copter->bullets[static_cast<size_t>((copter->bull + Copter::kPoolSize - 1) % Copter::kPoolSize)].Get();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->_damage, 35) << "the next fill takes the new level";
}

TEST_F(Firing, TheAttackIsHeldAtThe32BitLimitNotWrapped) {
    struct Case {
        int32_t attack, steps, expected;
    };
    for (Case c : {Case{INT32_MAX, 2, INT32_MAX}, Case{1000, 214748366, INT32_MAX}, Case{4, 1073741824, INT32_MAX},
                   Case{-5, 1073741824, INT32_MIN}, Case{46341, 46340, 2147441940}}) {
        copter->copterBase._attack = c.attack;
        s.stats.DamageIncrementer = c.steps;
        EXPECT_EQ(copter->Attack(), c.expected) << c.attack << " x " << c.steps;
    }
}

TEST_F(Firing, VolleyTimes) {
    struct Case {
        const char* what;
        float fireRate;
        int level;
        int doubles;
        bool spread;
        float speedMult;
        std::vector<double> expected;  // launches in the first 1.45 s
    };
    const Case cases[] = {
        {"plain", 0.5f, 0, 0, false, 0.0f, {0, 0.5, 1.0}},
        {"two extra shots", 0.5f, 0, 2, false, 0.0f, {0, 0.1, 0.2, 0.7, 0.8, 0.9, 1.4}},
        {"spread and one extra", 0.5f, 0, 1, true, 0.0f, {0, 0, 0, 0.1, 0.6, 0.6, 0.6, 0.7, 1.2, 1.2, 1.2, 1.3}},
        // A period of 2 is held to 1; one below 0.02 is raised to 0.02 before the gate bonus.
        {"period held to 1", 2.0f, 0, 0, false, 0.0f, {0, 1.0}},
        // Level 20 takes the period to -0.1, raised to 0.02; a bad gate's 0.23 comes on top.
        {"period raised to 0.02", 0.5f, 20, 0, false, -0.23f, {0, 0.25, 0.5, 0.75, 1.0, 1.25}},
        {"gate bonus off the period", 0.5f, 0, 0, false, 0.25f, {0, 0.25, 0.5, 0.75, 1.0, 1.25}},
    };
    for (const Case& c : cases) {
        copter->StopShoot();
        s.w.StepSeconds(1.2f);
        copter->copterBase._fireRate = c.fireRate;
        s.stats.FireRateIncrementer = c.level;
        copter->_doubleShootMultiplier = c.doubles;
        copter->spreadShoot = c.spread;
        copter->attackSpeedMult = c.speedMult;
        std::vector<double> got = Record(1.45f);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 3.5 * static_cast<double>(kFrame)) << c.what << ", launch " << i;
    }
}

TEST_F(Firing, OnceTheBonusReachesThePeriodEveryWaitIsOneFrame) {
    struct Case {
        float fireRate;
        float speedMult;
        int doubles;
    };
    // At and past the period; below 0.02 (raised to 0.02 first); with an extra shot, whose wait is a frame too.
    for (Case c : {Case{0.5f, 0.5f, 0}, Case{0.01f, 0.03f, 0}, Case{0.5f, 0.6f, 1}}) {
        copter->StopShoot();
        s.w.StepSeconds(1.2f);
        copter->copterBase._fireRate = c.fireRate;
        copter->attackSpeedMult = c.speedMult;
        copter->_doubleShootMultiplier = c.doubles;
        std::vector<double> got = Record(19.5f * kFrame);
        EXPECT_EQ(got.size(), 20u) << c.fireRate << " " << c.speedMult << ": one at the start, then one a frame";
    }
    // Just short of the period, the wait is still a real one.
    copter->StopShoot();
    s.w.StepSeconds(1.2f);
    copter->copterBase._fireRate = 0.5f;
    copter->attackSpeedMult = 0.5f - 10 * kFrame;
    copter->_doubleShootMultiplier = 0;
    EXPECT_EQ(Record(15.5f * kFrame).size(), 2u);
}

TEST_F(Firing, SpreadPairFliesAtAngleAndSlightlyFaster) {
    copter->spreadShoot = true;
    copter->StartShoot();
    Vec3 fwd = copter->FirePoint()->forward();
    Vec3 right = copter->FirePoint()->right();
    float speed = Copter::BulletSpeed(0);
    Vec3 v0 = copter->bullets[0]->_rigidbody->velocity;
    Vec3 v1 = copter->bullets[1]->_rigidbody->velocity;
    Vec3 v2 = copter->bullets[2]->_rigidbody->velocity;
    EXPECT_NEAR(glm::length(v0 - fwd * speed), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(v1 - (fwd - 0.1f * right) * speed), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(v2 - (fwd + 0.1f * right) * speed), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(v1) / glm::length(v0), 1.005f, 5e-4f);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(glm::normalize(v1), fwd))), 5.71f, 0.01f);
}

TEST_F(Firing, BulletSpeedGrowsFiveARank) {
    for (int rank : {0, 1, 2, 5}) EXPECT_FLOAT_EQ(Copter::BulletSpeed(rank), 10.0f + 5.0f * static_cast<float>(rank));
}

TEST_F(Firing, StopDuringTheVolleyWaitFiresNothingMore) {
    copter->_doubleShootMultiplier = 2;
    // Stopped 0.3 s in: inside the 0.5 s wait after the extra shots.
    std::vector<double> got = Record(1.5f, [&](double t) {
        if (t >= 0.3 && !copter->_stopShooting) copter->StopShoot();
    });
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(Firing, StopDuringAnExtraShotWaitStillFiresThatVolley) {
    copter->_doubleShootMultiplier = 2;
    // Stopped 0.05 s in: between the volley's first shot and its first extra shot.
    std::vector<double> got = Record(1.5f, [&](double t) {
        if (t >= 0.05 && !copter->_stopShooting) copter->StopShoot();
    });
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[2], 0.2, 3 * kFrame);
}

TEST_F(Firing, TheHundredAndFirstLaunchReusesSlotZero) {
    copter->copterBase._fireRate = 0.02f;
    copter->attackSpeedMult = 1.0f;  // a launch every frame
    copter->StartShoot();
    Ref<Bullet> first = copter->bullets[0];
    // Put slot 0 back to rest first, so its relaunch is visible.
    first->Remove();
    ASSERT_FALSE(first->InFlight());
    s.w.Step(99);
    EXPECT_EQ(copter->bull, 0);
    EXPECT_FALSE(first->InFlight());
    const size_t bulletsBefore = s.Bullets().size();
    EXPECT_EQ(bulletsBefore, static_cast<size_t>(Copter::kPoolSize)) << "one per slot, made as each was first fired";
    s.w.Step();
    EXPECT_EQ(copter->bull, 1);
    EXPECT_TRUE(first->InFlight());
    EXPECT_EQ(copter->bullets[0], first);
    EXPECT_EQ(s.Bullets().size(), bulletsBefore) << "firing made new bullets";
}

// The fastest fire the upgrades buy, with extra shots: far more launches a second
// than 100 bullets with a 4 s lifetime can give.
TEST_F(Firing, AtTheShortestPeriodThePoolCapsTheBulletsInFlightAndOnesThatMissStillComeBack) {
    s.stats.FireRateIncrementer = 20;
    copter->_doubleShootMultiplier = 2;
    // Into empty space for 3.5 s: each slot flies once, none is launched again mid-flight.
    std::vector<double> launches = Record(3.5f);
    EXPECT_EQ(launches.size(), static_cast<size_t>(Copter::kPoolSize));
    int flying = 0;
    for (const Ref<Bullet>& b : copter->bullets) flying += b && b->InFlight() ? 1 : 0;
    EXPECT_EQ(flying, Copter::kPoolSize);
    // Something now comes in front. The bullets already out there never reach it; the
    // first of them run out of lifetime at 4 s and are fired again from the muzzle.
    Attacker* target =
        MakeAttacker(s.w, copter->FirePoint()->position() + copter->FirePoint()->forward() * 5.0f, 100000);
    s.w.StepSeconds(0.4f);
    EXPECT_EQ(target->Health, 100000);
    s.w.StepSeconds(1.5f);
    EXPECT_LT(target->Health, 100000) << "a copter at full fire must still hit what is in front of it";
}

TEST_F(Firing, EngineSoundRepeatsFasterWithTheFireRateLevelAndStopsWithTheFire) {
    struct Case {
        int level;
        int plays;  // in the first 1.95 s: every 0.48, 0.3, 0.1 and 0.1 s
    };
    auto& out = SilentAudioOutput::Instance();
    for (Case c : {Case{1, 5}, Case{10, 7}, Case{20, 20}, Case{40, 20}}) {
        copter->StopShoot();
        s.w.StepSeconds(1.2f);
        s.stats.FireRateIncrementer = c.level;
        copter->copterBase._fireRate = 0.5f + 0.03f * static_cast<float>(c.level);  // same volleys throughout
        out.ClearRequests();
        Record(1.95f);
        EXPECT_EQ(out.PlayCount("CopterEngine"), c.plays) << "level " << c.level;
    }
    copter->StopShoot();
    s.w.StepSeconds(0.6f);
    out.ClearRequests();
    s.w.StepSeconds(1.0f);
    EXPECT_EQ(out.PlayCount("CopterEngine"), 0);
}

}  // namespace
