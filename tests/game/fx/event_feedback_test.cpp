// The moments of play answer as the feedback record says, and never where
// nobody sees them.
#include "game/fx/event_feedback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio_source/audio_output.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/render_types.h"
#include "engine/render/scene/screen_effects.h"
#include "engine/services/haptics.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "game/fx/fx_types.h"

using namespace engine;

namespace {

// Each test fills in `tuning`, then calls MakeFeedback, triggers moments through the static Play
// calls and reads the answer back from the audio requests, haptic counters, particles and scene
// objects. Responses a test leaves alone keep their default values.
struct EventFeedbackTest : ::testing::Test {
    TestWorld w;
    FeedbackTuning tuning;
    EventFeedback* feedback = nullptr;

    void SetUp() override {
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        RegisterUiTypes();
        RegisterFxTypes();
        // Start from an empty request list, so that PlayCount and requests().back() speak only of
        // what the test itself plays.
        w.audio().ClearRequests();
    }
    // Kept out of SetUp because tests must first change the tuning, or switch drawing off, before
    // the component exists. The component is given the address of the fixture's record.
    void MakeFeedback() {
        feedback = w.Create("Feedback")->AddComponent<EventFeedback>();
        feedback->tuning = &tuning;
    }
    // Sums the particles of every system at or below the feedback object. Bursts from earlier
    // plays are included, so a test compares the sum before and after a play.
    int Particles() const {
        int n = 0;
        for (ParticleSystem* p : feedback->gameObject()->GetComponentsInChildren<ParticleSystem>())
            n += p->particleCount();
        return n;
    }
    // Reads the running counter that belongs to one weight. None has no counter and reads 0 both
    // before and after a play, so callers have to leave it out of a "one more pulse" check.
    static int Pulses(HapticWeight h) {
        switch (h) {
            case HapticWeight::Light: return Haptics::LightCount();
            case HapticWeight::Medium: return Haptics::MediumCount();
            case HapticWeight::Heavy: return Haptics::HeavyCount();
            case HapticWeight::Success: return Haptics::SuccessCount();
            case HapticWeight::None: return 0;
        }
        return 0;
    }
};

// Gives every listed event a response with a clip name of its own, clip0 to clip13, so an event
// wired to another event's response plays the wrong clip and fails by name.
TEST_F(EventFeedbackTest, EachEventAnswersWithItsOwnResponse) {
    struct Case {
        FeedbackEvent event;
        // A pointer to member lets the same row write the response into the tuning first and find
        // its clip again when the event is played.
        EventResponse FeedbackTuning::*response;
        HapticWeight haptic;
    };
    const Case cases[] = {
        {FeedbackEvent::GoodGate, &FeedbackTuning::goodGate, HapticWeight::Light},
        {FeedbackEvent::BadGate, &FeedbackTuning::badGate, HapticWeight::Medium},
        {FeedbackEvent::Merge, &FeedbackTuning::merge, HapticWeight::Medium},
        {FeedbackEvent::BulletHit, &FeedbackTuning::bulletHit, HapticWeight::None},
        {FeedbackEvent::EnemyDies, &FeedbackTuning::enemyDies, HapticWeight::None},
        {FeedbackEvent::BarrelExplodes, &FeedbackTuning::barrelExplodes, HapticWeight::None},
        {FeedbackEvent::CopterLost, &FeedbackTuning::copterLost, HapticWeight::Heavy},
        {FeedbackEvent::CoinPicked, &FeedbackTuning::coinPicked, HapticWeight::None},
        {FeedbackEvent::BossHit, &FeedbackTuning::bossHit, HapticWeight::Light},
        {FeedbackEvent::BossDies, &FeedbackTuning::bossDies, HapticWeight::None},
        {FeedbackEvent::UpgradeBought, &FeedbackTuning::upgradeBought, HapticWeight::Medium},
        {FeedbackEvent::ZoneOpens, &FeedbackTuning::zoneOpens, HapticWeight::Medium},
        {FeedbackEvent::LevelWon, &FeedbackTuning::levelWon, HapticWeight::Success},
        {FeedbackEvent::LevelLost, &FeedbackTuning::levelLost, HapticWeight::Heavy},
    };
    int i = 0;
    // All responses are filled in before the first play; filling each just before its own play
    // would hide an event that answers with a later row's response.
    for (const Case& c : cases) {
        EventResponse& r = tuning.*c.response;
        r.sound = "clip" + std::to_string(i++);
        r.haptic = c.haptic;
        r.particles = 5;
    }
    MakeFeedback();
    for (const Case& c : cases) {
        const std::string& clip = (tuning.*c.response).sound;
        // Taken afresh for each row because weights repeat, Light for both GoodGate and BossHit
        // for example, and particles pile up.
        const int before = Pulses(c.haptic), particles = Particles();
        EventFeedback::Play(c.event, {0, 0, 0});
        EXPECT_EQ(w.audio().PlayCount(clip), 1) << clip;
        EXPECT_EQ(w.audio().requests().back().clip, clip);
        if (c.haptic != HapticWeight::None) {
            EXPECT_EQ(Pulses(c.haptic), before + 1) << clip;
        }
        // No frame passes inside the loop, so no burst has had time to fade: the sum goes 5, 10,
        // 15 and so on.
        EXPECT_EQ(Particles(), particles + 5) << clip;
    }
}

// Covers the parts of a response that the table test leaves at their defaults: flash, stepped
// pitch, screen shake and hit stop.
TEST_F(EventFeedbackTest, TheHitFlashesTheMergePitchClimbsAndBigMomentsShakeAndStop) {
    tuning.bulletHit.flashFrames = 1;
    tuning.merge.sound = "chord";
    tuning.merge.pitch = 1.0f;
    tuning.merge.pitchPerStep = 0.1f;
    tuning.bossDies.shakeSeconds = 0.4f;
    tuning.bossDies.shakeStrength = 0.5f;
    tuning.bossDies.hitStopFrames = 5;
    MakeFeedback();
    GameObject* rider = w.Create("rider");
    // The renderer sits on a child, while Play is given the rider, so the flash has to look below
    // the object it is handed.
    auto* body = w.Create("body", rider->transform())->AddComponent<MeshRenderer>();

    EventFeedback::Play(FeedbackEvent::BulletHit, {0, 0, 0}, rider);
    EXPECT_TRUE(body->IsFlashing());
    // With flashFrames at 1 the flash shows straight after the play and is over once a single
    // frame has run.
    w.Step();
    EXPECT_FALSE(body->IsFlashing());

    // The last argument is the step: 1.0 + 3 x 0.1 gives a pitch of 1.3.
    EventFeedback::Play(FeedbackEvent::Merge, {0, 0, 0}, nullptr, nullptr, 3);
    EXPECT_FLOAT_EQ(w.audio().requests().back().pitch, 1.3f);

    // Allowed explicitly before the play, so that the stop can take hold. No frame runs before the
    // check, hence all 5 frames are still left.
    w.engine().SetHitStopsAllowed(true);
    EventFeedback::Play(FeedbackEvent::BossDies, {0, 0, 0});
    EXPECT_TRUE(ScreenEffects::Shaking());
    EXPECT_EQ(w.engine().hitStopFramesLeft(), 5);
}

// Three plays in the same frame give one sound. World time moves only with a step, so after 0.1 s,
// the full interval, the next play is heard again.
TEST_F(EventFeedbackTest, AnswersCloserThanTheIntervalAreSkipped) {
    tuning.bulletHit.sound = "tick";
    tuning.bulletHit.minInterval = 0.1f;
    MakeFeedback();
    for (int i = 0; i < 3; ++i) EventFeedback::Play(FeedbackEvent::BulletHit, {0, 0, 0});
    EXPECT_EQ(w.audio().PlayCount("tick"), 1);
    w.StepSeconds(0.1f);
    EventFeedback::Play(FeedbackEvent::BulletHit, {0, 0, 0});
    EXPECT_EQ(w.audio().PlayCount("tick"), 2);
}

// Three kinds of part are tried: a root with a collider, a child that is only drawn, and a child
// that is both drawn and collides. Only the second may change size.
TEST_F(EventFeedbackTest, APopGrowsOnlyDrawnPartsAndSettlesBackToTheirSize) {
    tuning.merge.pop = 0.5f;
    tuning.merge.popSeconds = 0.3f;
    MakeFeedback();
    GameObject* copter = w.Create("copter");
    copter->AddComponent<SphereCollider>();
    GameObject* body = w.Create("body", copter->transform());
    body->AddComponent<MeshRenderer>();
    // Starting at 2 rather than 1 tells settling back to the part's own size apart from being
    // reset to a scale of one.
    body->transform()->SetLocalScale(Vec3(2.0f));
    GameObject* sensor = w.Create("sensor", copter->transform());
    sensor->AddComponent<MeshRenderer>();
    sensor->AddComponent<SphereCollider>();

    EventFeedback::Play(FeedbackEvent::Merge, {0, 0, 0}, nullptr, copter);
    w.StepSeconds(0.1f);
    EXPECT_GT(body->transform()->localScale().x, 2.2f);
    EXPECT_EQ(copter->transform()->localScale(), Vec3(1.0f));  // what collides keeps its size
    EXPECT_EQ(sensor->transform()->localScale(), Vec3(1.0f));
    // A second pop while one runs would grow it from its enlarged size.
    EventFeedback::Play(FeedbackEvent::Merge, {0, 0, 0}, nullptr, copter);
    w.StepSeconds(0.3f);
    EXPECT_NEAR(body->transform()->localScale().x, 2.0f, 1e-5f);
}

// Play is static and may be called when no instance is live, so it has to do nothing then. The
// response asks for sound, haptics, particles and shake, which leaves each of them something to
// suppress.
TEST_F(EventFeedbackTest, WithoutDrawnFramesNothingIsMadeOrPlayed) {
    tuning.copterLost.sound = "crash";
    tuning.copterLost.haptic = HapticWeight::Heavy;
    tuning.copterLost.particles = 10;
    tuning.copterLost.shakeSeconds = 0.3f;
    tuning.copterLost.shakeStrength = 0.3f;
    // Must come before MakeFeedback: the checks right after it expect that the component built no
    // children and did not register itself as live.
    w.engine().SetDrawsFrames(false);
    MakeFeedback();
    EXPECT_TRUE(feedback->transform()->children().empty());
    EXPECT_EQ(EventFeedback::Live(), nullptr);
    EventFeedback::Play(FeedbackEvent::CopterLost, {0, 0, 0});
    EXPECT_EQ(w.audio().PlayCount("crash"), 0);
    EXPECT_EQ(Haptics::HeavyCount(), 0);
    EXPECT_FALSE(ScreenEffects::Shaking());
}

TEST_F(EventFeedbackTest, SpentMoneyFliesFromTheWalletToTheButtonAndIsGoneOnArrival) {
    tuning.upgradeBought.coins = 3;
    tuning.upgradeBought.coinSeconds = 0.2f;
    MakeFeedback();
    GameObject* canvas = w.Create("canvas");
    GameObject* wallet = w.Create("wallet", canvas->transform());
    wallet->transform()->SetPosition({100, 900, 0});
    GameObject* icon = w.Create("icon", canvas->transform());
    // The icon is the pattern for the flying coins and stays hidden itself. It still counts as a
    // child of the canvas, so `before` is 3: wallet, icon and button.
    icon->SetActive(false);
    feedback->coinIcon = icon->AddComponent<RectTransform>();
    feedback->walletBump = wallet->transform();
    GameObject* button = w.Create("button", canvas->transform());
    button->transform()->SetPosition({300, 100, 0});

    const size_t before = canvas->transform()->children().size();
    EventFeedback::PlayOnScreen(FeedbackEvent::UpgradeBought, button->transform());
    EXPECT_EQ(canvas->transform()->children().size(), before + 1);  // the others set off later
    // By 0.12 s all three coins have set off, and the first, with coinSeconds at 0.2, has not yet
    // arrived.
    w.StepSeconds(0.12f);
    EXPECT_EQ(canvas->transform()->children().size(), before + 3);
    // New children go to the end of the list, so index `before` is the coin that left first. On
    // its way from (100, 900) to (300, 100) its y falls and its x rises.
    Transform* first = canvas->transform()->children()[before];
    EXPECT_LT(first->position().y, 900.0f);
    EXPECT_GT(first->position().x, 100.0f);
    // 0.62 s after the play, well past the last start (0.12 s at the latest) plus 0.2 s of flight.
    w.StepSeconds(0.5f);
    EXPECT_EQ(canvas->transform()->children().size(), before);
}

}  // namespace
