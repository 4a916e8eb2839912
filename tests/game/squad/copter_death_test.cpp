/*
 * Runs copters through destruction, crashing and restarted fire, and counts the side effects from
 * outside. Each test builds its own world and makes a trigger happen twice, or sets a quiet
 * removal beside a loud one. Deaths are counted through the squad's event, explosions as extra
 * particle systems in the scene, and bullets by their flight state.
 */
#include <gtest/gtest.h>

#include "engine/services/haptics.h"
#include "game/fx/event_feedback.h"
#include "game/fx/fx_types.h"
#include "game/ui/lose_reason.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

int InFlight(SquadWorld& s) {
    int n = 0;
    for (Bullet* b : s.Bullets()) n += b->InFlight() ? 1 : 0;
    return n;
}

TEST(CopterDeath, ASecondDestroyInTheSameStepRaisesNothingMore) {
    SquadWorld s;
    s.MakeTable(1, false);
    s.MakeSquad();
    Copter* c = s.JoinAt(0, 0);
    int deaths = 0;
    s.squad->OnCopterDie.Add([&] { ++deaths; });
    // The scene may already hold particle systems, so the explosion is measured as a difference of
    // one.
    const size_t before = s.w.scene().FindObjectsOfType<ParticleSystem>().size();
    c->DestroyCopter(0.15f);
    c->DestroyCopter(0.15f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(s.w.scene().FindObjectsOfType<ParticleSystem>().size(), before + 1) << "one explosion";
}

TEST(CopterFire, StartShootOnAFiringCopterKeepsOneFiringRoutine) {
    // The pass without a restart is the control: both passes expect 5 bullets, so a second routine
    // firing beside the first would raise the count.
    for (bool twice : {false, true}) {
        SquadWorld s;
        s.MakeTable(1, false);
        s.MakeSquad();
        Copter* c = s.JoinAt(0, 0);
        s.w.StepSeconds(0.3f);
        if (twice) {
            // Stopped and started again within one volley, as the boss fight does.
            c->StopShoot();
            c->StartShoot();
        }
        s.w.StepSeconds(2.0f);
        EXPECT_EQ(InFlight(s), 5) << (twice ? "after a second StartShoot" : "one StartShoot");
    }
}

TEST(CopterDeath, OnlyACopterLostInPlayCrashesAndNotesWhy) {
    SquadWorld s;
    RegisterFxTypes();
    FeedbackTuning tuning;
    tuning.copterLost.sound = "Crash";
    tuning.copterLost.haptic = HapticWeight::Heavy;
    auto* feedback = s.w.Create("Feedback")->AddComponent<EventFeedback>();
    feedback->tuning = &tuning;
    s.MakeTable(1, false);
    s.MakeSquad();
    Copter* landing = s.JoinAt(0, 0);
    Copter* rammed = s.JoinAt(0, 1.0f);
    // The haptic count and the noted reason are not held by the world, so both are cleared before
    // anything is measured.
    Haptics::ResetForTests();
    LoseReason::Note("");

    landing->DestroyCopter(0);  // a copter landing at the base is not lost
    EXPECT_EQ(s.w.audio().PlayCount("Crash"), 0);
    EXPECT_EQ(LoseReason::Noted(), "");

    rammed->Crash(LoseReason::kRammed);
    rammed->Crash(LoseReason::kBarrier);  // already going: once is all
    EXPECT_EQ(s.w.audio().PlayCount("Crash"), 1);
    EXPECT_EQ(Haptics::HeavyCount(), 1);
    EXPECT_EQ(LoseReason::Noted(), LoseReason::kRammed);
    Haptics::ResetForTests();
}

}  // namespace
