/*
 * Runs single tweens through an engine frame by frame and checks when they start, move, call back
 * and finish. A test makes a tween, steps the world a counted number of frames and compares the
 * value it wrote with one worked out by hand. Nothing moves between creation and the next step, so
 * a test may still change the target or the tween's settings there. The fixture's 1/64 s frames
 * let many checks compare exactly. The last two tests build their own world or engine because they
 * need another frame length or no manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct Timing : TweenTest {
    Transform* t = nullptr;
    void SetUp() override { t = Make("mover"); }
    float X() const { return t->localPosition().x; }
};

// Out-quad is 1 - (1 - t)^2, so t = 0.5 gives 1 - 0.25 = 0.75. The end is compared with EXPECT_EQ
// because the last frame must write the end value itself, not a rounded approach to it. The ten
// extra steps show that completion is not reported again.
TEST_F(Timing, DefaultEaseIsOutQuadAndTheEndIsExact) {
    int completed = 0;
    Tween tw = Tween::LocalMoveX(t, 1.0f, 1.0f).OnComplete([&] { ++completed; });
    w.Step(32);
    EXPECT_FLOAT_EQ(X(), 0.75f);  // out-quad at half time
    EXPECT_TRUE(tw.IsPlaying());
    w.Step(32);
    EXPECT_EQ(X(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.IsActive());  // finished tweens are killed
    w.Step(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(Timing, StartValuesAreReadWhenTheTweenStartsAfterItsDelay) {
    Tween::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    t->SetLocalPosition({2, 0, 0});
    Seconds(0.25f);
    EXPECT_EQ(X(), 2.0f);  // waiting: nothing written
    t->SetLocalPosition({6, 0, 0});
    Seconds(0.25f);  // the delay ends exactly here: the tween starts from 6
    EXPECT_EQ(X(), 6.0f);
    // Half of the one-second tween from 6 to 10 gives 8; a start read at creation (0) would give
    // 5, and one read during the delay (2) would give 6.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 8.0f);
}

TEST_F(Timing, TheFrameThatEndsADelayPlaysItsRemainder) {
    w.SetFrameTime(0.1f);
    Tween tw = Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    w.Step(3);  // 0.3 s: 0.05 s past the delay
    EXPECT_NEAR(X(), 0.05f, 1e-5f);
    EXPECT_NEAR(tw.Elapsed(), 0.05f, 1e-5f);
    // Delay() still reports the full delay that was set, not what is left of it.
    EXPECT_EQ(tw.Delay(), 0.25f);
}

TEST_F(Timing, TimeScaleSlowsTweensUnlessTheyRunOnRealTime) {
    Transform* real = Make("real");
    Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween::LocalMoveX(real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.5f);
    // 32 frames are 0.5 s of real time but 0.25 s at half scale. At scale zero the next 16 frames
    // add nothing to the scaled tween and 0.25 s to the other.
    w.Step(32);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    EXPECT_FLOAT_EQ(real->localPosition().x, 0.5f);
    Time::SetTimeScale(0.0f);
    w.Step(16);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    EXPECT_FLOAT_EQ(real->localPosition().x, 0.75f);
    // The scale is set through a static call rather than on this world, so the test puts it back
    // before it ends.
    Time::SetTimeScale(1.0f);
}

TEST_F(Timing, APausedTweenWaitsAndStartsFromWhereItIsWhenPlayed) {
    Tween tw = Tween::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear).Pause();
    w.Step(40);
    EXPECT_EQ(t->localScale(), Vec3(1));
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    // The tween was paused before its first frame and has read no start yet. It therefore runs
    // from 2 to 3, and halfway gives 2.5; a start of 1 would give 2.
    t->SetLocalScale(Vec3(2));
    tw.Play();
    w.Step(32);
    EXPECT_FLOAT_EQ(t->localScale().y, 2.5f);
    tw.Pause();
    // Paused in mid-run, the tween keeps its elapsed half second, so 32 more frames after Play
    // finish it.
    w.Step(10);
    EXPECT_FLOAT_EQ(t->localScale().y, 2.5f);
    tw.Play();
    w.Step(32);
    EXPECT_EQ(t->localScale(), Vec3(3));
}

TEST_F(Timing, DurationAndElapsed) {
    Tween tw = Tween::LocalMoveX(t, 1.0f, 0.5f).SetLoops(3);
    // Three loops of 0.5 s make 1.5 s; passing false asks for one loop alone. Elapsed follows the
    // same split: 0.75 s in total is one finished loop and 0.25 s of the second.
    EXPECT_FLOAT_EQ(tw.Duration(), 1.5f);
    EXPECT_FLOAT_EQ(tw.Duration(false), 0.5f);
    w.Step(48);  // 0.75 s: in the second loop
    EXPECT_FLOAT_EQ(tw.Elapsed(), 0.75f);
    EXPECT_FLOAT_EQ(tw.Elapsed(false), 0.25f);
    EXPECT_EQ(tw.CompletedLoops(), 1);
    Tween endless = Tween::LocalMoveY(t, 1.0f, 0.5f).SetLoops(-1);
    EXPECT_EQ(endless.Duration(), std::numeric_limits<float>::infinity());
    // A default-made handle refers to no tween and can still be queried.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);
}

TEST_F(Timing, AZeroDurationTweenLandsOnItsFirstFrame) {
    bool done = false;
    Tween::LocalMove(t, {1, 2, 3}, 0.0f).OnComplete([&] { done = true; });
    // Even with no duration, neither the value nor the callback comes from the creating call; both
    // wait for the step.
    EXPECT_FALSE(done);
    w.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(t->localPosition(), Vec3(1, 2, 3));
}

TEST_F(Timing, CallbacksRunInOrderAndCompletionOnce) {
    std::vector<std::string> log;
    Tween::LocalMoveX(t, 1.0f, 0.0625f)  // four frames
        .SetDelay(0.03125f)              // two frames
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    w.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));  // the delay ends on frame 2 with nothing left over
    w.Step(10);
    // Frame 2 gives the start and an update at zero progress, frames 3 to 6 give four more
    // updates, and the completion follows the last of them. The remaining six frames add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "update", "update", "update", "complete"}));
}

TEST_F(Timing, LaterTweensWriteLastAndTweensMadeDuringTheStepWaitAFrame) {
    float value = 0;
    Tween::Value(0.0f, 100.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
    // Both tweens write the same variable. Halfway the first writes 50 and the second 0.5, so the
    // value left behind tells which ran last.
    w.Step(32);
    EXPECT_FLOAT_EQ(value, 0.5f);  // the second tween runs after the first every frame

    // A tween started from a callback during the tween step makes its first move next frame.
    float chained = -1;
    Tween::DelayedCall(kFrame,
                       [&] { Tween::Value(10.0f, 20.0f, 1.0f, [&](float v) { chained = v; }).SetEase(Ease::Linear); });
    // The delayed call fires in this step and makes the new tween, whose setter has not run yet,
    // so the marker -1 stays.
    w.Step();
    EXPECT_EQ(chained, -1.0f);
    w.Step();
    EXPECT_FLOAT_EQ(chained, 10.0f + 10.0f * kFrame);
}

TEST_F(Timing, ManyTweensStepInCreationOrderAndPausedOnesKeepTheirPlace) {
    // More tweens than the step fetches ahead, so the walk's look-ahead wraps round.
    constexpr int kCount = 21;
    std::vector<int> order;
    std::vector<Tween> made;
    made.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        made.push_back(Tween::Value(0.0f, 1.0f, 1.0f, [&order, i](float) { order.push_back(i); }).SetLoops(-1));
    auto Expected = [&](auto skip) {
        std::vector<int> e;
        for (int i = 0; i < kCount; ++i)
            if (!skip(i)) e.push_back(i);
        return e;
    };
    w.Step();
    EXPECT_EQ(order, Expected([](int) { return false; }));
    // Pauses 0, 3, ... 18, seven of the 21, so the next two steps must log the other fourteen
    // twice, in order.
    for (int i = 0; i < kCount; i += 3) made[static_cast<size_t>(i)].Pause();
    order.clear();
    w.Step(2);
    std::vector<int> once = Expected([](int i) { return i % 3 == 0; });
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(order, twice);
    // The start index is the largest multiple of three below the count: 20 / 3 * 3 = 18. Playing
    // them backwards would show up in the log if Play put a tween at the end of the walk.
    for (int i = (kCount - 1) / 3 * 3; i >= 0; i -= 3) made[static_cast<size_t>(i)].Play();
    order.clear();
    w.Step();
    EXPECT_EQ(order, Expected([](int) { return false; }));  // played again in reverse, still stepped in order
}

TEST_F(Timing, AnUpdateCallbackSetOrClearedWhileRunningTakesEffectNextFrame) {
    int updates = 0;
    Tween tw = Tween::LocalMoveX(t, 1.0f, 1.0f);
    w.Step(2);
    tw.OnUpdate([&] { ++updates; });
    w.Step(3);
    EXPECT_EQ(updates, 3);
    tw.OnUpdate(nullptr);
    w.Step(2);
    EXPECT_EQ(updates, 3);
    // Set from inside another callback during the step: this frame's update has run.
    Tween::DelayedCall(kFrame, [&] { tw.OnUpdate([&] { updates += 10; }); });
    w.Step();
    EXPECT_EQ(updates, 3);
    w.Step();
    EXPECT_EQ(updates, 13);
}

TEST_F(Timing, AFactoryWithoutATargetSaysSoAndGivesAHarmlessHandle) {
    // The setters are chained onto a handle with no tween behind it, so they must accept that.
    // FAIL() turns a completion callback into a test failure, should Complete() below run it.
    Tween bad = Tween::LocalMove(nullptr, {1, 1, 1}, 1.0f).SetLoops(2).OnComplete([] { FAIL(); });
    EXPECT_FALSE(bad.IsActive());
    bad.Kill();
    bad.Complete();
    EXPECT_TRUE(
        Log::Contains("Tween::LocalMove: the transform to tween is missing (null or destroyed); nothing was tweened"));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST(TweenTiming, ATweenCompletesOnItsLastFrameAtSixtyFramesASecond) {
    TestWorld w;  // 1/60 s frames, whose sum is not exact
    Transform* mover = w.Create("m")->transform();
    bool done = false;
    Tween::LocalMoveX(mover, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    w.Step(59);
    // At frame 59 the mover must still be short of the end, at about 1.967. Frame 60 must complete
    // although sixty rounded values of 1/60 need not add up to exactly one, so the end test has to
    // allow for rounding.
    EXPECT_FALSE(done);
    EXPECT_NEAR(mover->localPosition().x, 2.0f * 59.0f / 60.0f, 1e-4f);
    w.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(mover->localPosition().x, 2.0f);
}

TEST(TweenTiming, WithoutAManagerNothingIsMadeAndTheLogSaysHowToFixIt) {
    Log::SetEcho(false);
    // Drops messages captured earlier, so the check below can match only what this test logs.
    Log::ClearCapture();
    Engine bare;  // an engine alone, not a world: no facilities
    bool ran = false;
    Tween t = Tween::DelayedCall(0.0f, [&] { ran = true; });
    // The delay is zero, so a call that had been made would have run within these frames.
    for (int i = 0; i < 3; ++i) bare.Frame(kFrame);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Log::Contains(
        "Tween::DelayedCall: no TweenManager is running, so the tween was not made. Run it in a World (or a "
        "TestWorld), which has one."));
    Log::SetEcho(true);
}

}  // namespace
