// What is done to a copter from outside: its death, the base's flight to the
// landing point, the blink, turning toward a boss, and the boss fight's reset.
#include <gtest/gtest.h>

#include "engine/render/scene/mesh_renderer.h"
#include "engine/tween/sequence.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

struct CopterActions : ::testing::Test {
    SquadWorld s;
    Copter* copter = nullptr;
    void SetUp() override {
        s.MakeTable(2, false);
        s.MakeSquad();
        s.w.Step();
        copter = s.JoinAt(0, 0.2f);
        s.w.StepSeconds(0.3f);
    }
    // Keeps only particle systems without a parent, meaning effects left in the world and not
    // those carried by a copter.
    static std::vector<GameObject*> Effects(TestWorld& w) {
        std::vector<GameObject*> out;
        for (ParticleSystem* ps : w.scene().FindObjectsOfType<ParticleSystem>())
            if (ps->transform()->parent() == nullptr) out.push_back(ps->gameObject());
        return out;
    }
};

TEST_F(CopterActions, DeathLeavesTheMoverAtOnceExplodesAndGoesAfterItsTime) {
    Ref<GameObject> go = copter->gameObject();
    // The position is noted first because the explosion must appear where the copter was when its
    // death began.
    Vec3 at = copter->transform()->position();
    // Other loose effects may already exist, so the test looks for one more than before and not
    // for exactly one.
    size_t effectsBefore = Effects(s.w).size();
    copter->DestroyCopter(0.15f);
    EXPECT_EQ(copter->transform()->parent(), nullptr);
    EXPECT_TRUE(copter->_stopShooting);
    std::vector<GameObject*> effects = Effects(s.w);
    ASSERT_EQ(effects.size(), effectsBefore + 1);
    GameObject* boom = effects.back();
    EXPECT_TRUE(boom->activeSelf());
    EXPECT_LT(glm::length(boom->transform()->position() - at), 1e-4f);
    EXPECT_EQ(boom->transform()->rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(boom->transform()->localScale(), Vec3(2.0f));
    // The checks at 0.12 s and 0.17 s lie on either side of the 0.15 s asked for: the copter is
    // off the mover at once, but its object lasts until then.
    s.w.StepSeconds(0.12f);
    EXPECT_TRUE(go);
    s.w.StepSeconds(0.05f);
    EXPECT_FALSE(go);
    // The explosion plays out (0.3 s of bursts, particles of 0.5 s) and goes.
    Ref<GameObject> boomRef = boom;
    s.w.StepSeconds(1.0f);
    EXPECT_FALSE(boomRef);
}

TEST_F(CopterActions, TheBaseFlightRisesToTheLandingPointAndCanEndTheCopter) {
    GameObject* landing = s.w.Create("UpgradeStartPoint");
    landing->transform()->SetPosition({4, 0, 30});
    Ref<GameObject> go = copter->gameObject();
    copter->transform()->SetParent(nullptr, true);  // the base takes it off the mover first
    Vec3 start = copter->transform()->position();
    int played = 0;
    // The tween is created paused, so the counter rises only if the flight plays it on arrival.
    Tween arrival = Tween::DelayedCall(0.01f, [&] { ++played; }).Pause();
    copter->MoveToMergePoint(landing->transform(), 0.5f, true, arrival);
    s.w.StepSeconds(0.45f);
    EXPECT_LT(glm::length(copter->transform()->position() - start), 1e-4f) << "it waits out the delay";
    EXPECT_NEAR(copter->transform()->localEulerAngles().y, 0.0f, 0.01f);
    // By now 1.15 s have passed, 0.5 of them in the delay, so the copter has flown for 0.65 s of
    // about 1.3. The last wait brings the flight to 1.35 s, just past its end.
    s.w.StepSeconds(0.7f);
    Vec3 half = copter->transform()->position();
    // The end point lies 2 above the landing point's own height.
    Vec3 end{4, 2, 30};
    // Linear: about half way after about half the flight.
    EXPECT_NEAR(glm::length(half - start) / glm::length(end - start), 0.5f, 0.06f);
    s.w.StepSeconds(0.7f);
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(go) << "v set: the copter ends on arrival";
}

TEST_F(CopterActions, TheBlinkCyclesSixColoursOnTheThirdMaterialAndTheLabelGoes) {
    GameObject* body = s.w.Create("Body", copter->transform());
    auto* mr = body->AddComponent<MeshRenderer>();
    // Three entries are needed for the body to have a material at index 2, the one that blinks.
    mr->materialNames = {"", "", ""};
    ASSERT_NE(copter->GetComponentInChildren<StackVisualUI>(), nullptr);
    // Sample times are measured from this moment, so rounding to whole frames doesn't add up over
    // the seven samples.
    double start = Time::timeAsDouble();
    copter->DestroyVisual();
    s.w.Step();
    // Inactive objects are searched too, so a label that was merely hidden would fail here.
    EXPECT_EQ(copter->GetComponentInChildren<StackVisualUI>(true), nullptr);
    Material* m = mr->material(2);
    // Six colours of one second each, then green again to show that the loop restarts. Samples
    // fall at 0.98 s, 1.98 s and so on up to 6.98 s, when each colour is almost fully reached.
    const Color expected[] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0.92156863f, 0.015686275f, 1},
                              {0, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 1}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Just before each second ends: at the end of magenta the loop starts over.
        s.w.StepUntil([&] { return Time::timeAsDouble() - start >= static_cast<double>(i + 1) - 0.02; });
        Color got = m->color();
        const Color& c = expected[i];
        EXPECT_NEAR(got.r, c.r, 0.03f) << "colour " << i;
        EXPECT_NEAR(got.g, c.g, 0.03f) << "colour " << i;
        EXPECT_NEAR(got.b, c.b, 0.03f) << "colour " << i;
    }
    EXPECT_EQ(mr->material(0)->color(), Color::White()) << "only the third material blinks";
}

TEST_F(CopterActions, TurningTowardABossKeepsTheCopterLevel) {
    GameObject* boss = s.w.Create("Boss");
    // The boss shares the copter's z and stands far above it. With the height ignored the
    // direction is exactly +x; otherwise the copter would pitch upward.
    boss->transform()->SetPosition({10, 7, copter->transform()->position().z});
    copter->RotateTowards(boss->transform());
    s.w.StepSeconds(0.2f);
    Vec3 f = copter->transform()->forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
}

TEST_F(CopterActions, DisableAllDropsTheShotEffectsButNotTheFireRate) {
    s.squad->Increase({Collectible::IncreaceType::DoubleShot, 0});
    s.squad->Increase({Collectible::IncreaceType::SpreadShot, 0});
    s.squad->Increase({Collectible::IncreaceType::ShootSpeed, 3});
    copter->DisableAll();
    EXPECT_EQ(copter->_doubleShootMultiplier, 0);
    EXPECT_FALSE(copter->spreadShoot);
    // The gate's 3 is worth 0.03, at 0.01 a point, and DisableAll leaves it in place.
    EXPECT_NEAR(copter->attackSpeedMult, 0.03f, 1e-6f);
}

}  // namespace
