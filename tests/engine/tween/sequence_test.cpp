/*
 * Tests sequences, which put tweens, waits and callbacks on one timeline and play them as a single
 * tween. Each test builds its sequence first and only then steps the clock, because a sequence is
 * closed to changes once it has started. Expected positions come from linear moves on one shared
 * transform, so they can be read off the timeline. Loops, yoyo, delay, pause, kill and restart are
 * then applied to the sequence as a whole, and one test nests a sequence in another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/vec_near.h"
#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

// X and Y make linear moves of the same transform to an absolute place, one axis each, so joined
// moves do not overwrite one another.
struct Sequences : TweenTest {
    Transform* t = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        TypeRegistry::RegisterComponent<Swatch>("TweenTestSwatch");
        t = Make("t");
    }
    Vec3 P() const { return t->localPosition(); }
    Tween X(float to, float d = 1.0f) { return Tween::LocalMoveX(t, to, d).SetEase(Ease::Linear); }
    Tween Y(float to, float d = 1.0f) { return Tween::LocalMoveY(t, to, d).SetEase(Ease::Linear); }
};

TEST_F(Sequences, AppendPlaysOneAfterAnotherAndEachStartsFromWhereTheLastLeftOff) {
    Sequence s = Sequence::Create();
    s.Append(X(1)).Append(X(3)).Append(Y(2, 0.5f));
    // The appended lengths add up: 1 + 1 + 0.5.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Seconds(0.5f);
    EXPECT_EQ(P(), Vec3(0.5f, 0, 0));
    Seconds(1.0f);
    // The start is read when the move begins, not when it is made. Read at creation it would be 0,
    // and the position here 1.5.
    EXPECT_EQ(P(), Vec3(2, 0, 0));  // the second move starts from 1, where the first ended
    Seconds(0.75f);
    EXPECT_TRUE(VecNear(P(), {3, 1, 0}, 1e-5f));
    Seconds(0.25f);
    EXPECT_EQ(P(), Vec3(3, 2, 0));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, JoinRunsWithThePreviousAndInsertAtItsTime) {
    Transform* other = Make("other");
    // On the timeline the x move fills 0 to 1 s, the scale 0 to 0.5 s, the z move 0.25 to 0.75 s,
    // and the y move starts at 1 s. The shorter joined tween does not pull the next append
    // forward.
    Sequence s = Sequence::Create();
    s.Append(X(1))
        .Join(Tween::Scale(t, 3.0f, 0.5f).SetEase(Ease::Linear))
        .Insert(0.25f, Tween::LocalMoveZ(other, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(Y(1));
    Seconds(0.5f);
    EXPECT_EQ(P(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(t->localScale(), Vec3(3));
    // The z move is 0.25 s into its 0.5 s.
    EXPECT_FLOAT_EQ(other->localPosition().z, 0.5f);
    Seconds(1.0f);
    EXPECT_EQ(P(), Vec3(1, 0.5f, 0));
    EXPECT_EQ(other->localPosition().z, 1.0f);
}

TEST_F(Sequences, IntervalsAndCallbacksTakeTheirPlaceOnTheTimeline) {
    // The items lie at 0 (begin), 0.25 s (moved, after move), 0.5 s (half second) and 0.75 s
    // (after wait, done). The half-second callback is added last but must run by its time, not by
    // the order of adding.
    Sequence s = Sequence::Create();
    s.AppendCallback([&] { log.push_back("begin"); })
        .Append(X(1, 0.25f).OnComplete([&] { log.push_back("moved"); }))
        .AppendCallback([&] { log.push_back("after move"); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("after wait"); })
        .InsertCallback(0.5f, [&] { log.push_back("half second"); })
        .OnComplete([&] { log.push_back("done"); });
    // An item at time 0 is due in the very first frame.
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Seconds(0.25f);
    // Two entries share the time 0.25 s: the move completes before the callback appended after it.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "moved", "after move"}));
    Seconds(0.25f);
    EXPECT_EQ(log.back(), "half second");
    Seconds(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "moved", "after move", "half second", "after wait", "done"}));
}

TEST_F(Sequences, AFrameThatJumpsOverSeveralItemsRunsThemInOrder) {
    // One frame of 0.1 s passes the ends of both short moves, at 0.02 s and 0.04 s, and lands
    // inside the third.
    w.SetFrameTime(0.1f);
    Sequence s = Sequence::Create();
    // Logging the position from the callback shows that each move had reached its own end before
    // the next item ran.
    s.Append(X(1, 0.02f).OnComplete([&] { log.push_back("x " + std::to_string(P().x)); }))
        .AppendCallback([&] { log.push_back("call"); })
        .Append(X(5, 0.02f).OnComplete([&] { log.push_back("x " + std::to_string(P().x)); }))
        .Append(Y(1, 0.2f));
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"x 1.000000", "call", "x 5.000000"}));
    // The time left over goes to the last move: (0.1 - 0.04) / 0.2 = 0.3.
    EXPECT_NEAR(P().y, 0.3f, 1e-5f);
}

TEST_F(Sequences, AnEndlessColourCycleRestartsFromTheFirstColour) {
    Swatch* s = w.Create("copter")->AddComponent<Swatch>();
    // The starting colour matters: the first tween of the cycle begins from it, and so must every
    // later cycle.
    s->color = Color::Black();
    Sequence cycle = Sequence::Create();
    for (Color c : {Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 0, 0, 1)})
        cycle.Append(Tween::Color(s, c, 1.0f).SetEase(Ease::Linear));
    cycle.SetLoops(-1, LoopType::Restart);
    Seconds(1.5f);
    EXPECT_EQ(s->color, Color(0, 0.5f, 0.5f, 1));
    // One frame short of the 3 s cycle, so red is almost full and blue has one frame's worth left.
    Seconds(1.5f - kFrame);
    EXPECT_NEAR(s->color.r, 1.0f - kFrame, 1e-5f);
    EXPECT_NEAR(s->color.b, kFrame, 1e-5f);
    Seconds(0.5f + kFrame);  // the second cycle starts again from the colour the first one started from
    // Halfway from black to green. Starting from the red at the end of the cycle would leave 0.5
    // in the red channel.
    EXPECT_EQ(s->color, Color(0, 0.5f, 0, 1));
    // 60 s are exactly 20 cycles, so the colour must be the same as before.
    Seconds(60.0f);
    EXPECT_TRUE(cycle.IsPlaying());
    EXPECT_EQ(s->color, Color(0, 0.5f, 0, 1));
}

TEST_F(Sequences, AYoyoSequencePlaysBackwardsWithItsCallbacks) {
    Sequence s = Sequence::Create();
    // The sequence is 2 s long and plays there and back, 4 s in all, with the callback in the
    // middle of each pass.
    s.Append(X(1)).AppendCallback([&] { log.push_back("at one"); }).Append(Y(1)).SetLoops(2, LoopType::Yoyo);
    Seconds(1.5f);
    EXPECT_EQ(P(), Vec3(1, 0.5f, 0));
    Seconds(1.0f);  // 0.5 s into the way back
    // 2.5 s on the clock is 1.5 s on the timeline, read backwards.
    EXPECT_EQ(P(), Vec3(1, 0.5f, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"at one"}));
    Seconds(1.0f);
    EXPECT_EQ(P(), Vec3(0.5f, 0, 0));
    // The way back has crossed the 1 s mark, so the callback has run a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"at one", "at one"}));
    Seconds(0.5f);
    EXPECT_EQ(P(), Vec3(0));
}

TEST_F(Sequences, KillingASequenceKillsWhatIsInIt) {
    Tween a = X(1);
    Tween b = Y(1);
    bool completed = false;
    Sequence s = Sequence::Create();
    // OnComplete hands back the same tween, so b still refers to the one placed in the sequence.
    s.Append(a).Join(b.OnComplete([&] { completed = true; }));
    Seconds(0.5f);
    s.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    Seconds(1.0f);
    EXPECT_EQ(P(), Vec3(0.5f, 0.5f, 0));
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Sequences, KillByTargetReachesIntoSequencesAndTheRestPlaysOn) {
    Transform* other = Make("other");
    Sequence s = Sequence::Create();
    s.Append(X(1)).Join(Tween::LocalMoveX(other, 1.0f, 1.0f).SetEase(Ease::Linear));
    Seconds(0.5f);
    // Only the tween inside the sequence goes; the sequence and the other move keep their times.
    EXPECT_EQ(Tween::Kill(other), 1);
    Seconds(0.5f);
    EXPECT_EQ(P().x, 1.0f);
    EXPECT_FLOAT_EQ(other->localPosition().x, 0.5f);
    // A target destroyed meanwhile is skipped too.
    Transform* doomed = Make("doomed");
    Sequence s2 = Sequence::Create();
    s2.Append(Tween::LocalMoveX(doomed, 1.0f, 1.0f)).Join(Y(1));
    // Lets both tweens start first, so the target disappears in the middle of a running sequence.
    Seconds(0.25f);
    Destroy(doomed->gameObject());
    Seconds(1.0f);
    EXPECT_EQ(P().y, 1.0f);
}

TEST_F(Sequences, TimeScaleDelayAndPauseApplyToTheWhole) {
    Sequence s = Sequence::Create();
    s.Append(X(1)).Append(Y(1)).SetDelay(0.5f);
    Time::SetTimeScale(0.5f);
    // At half speed 1 s of frames is 0.5 s of tween time, which uses up the delay and no more.
    Seconds(1.0f);
    EXPECT_EQ(P(), Vec3(0));
    Seconds(1.0f);
    EXPECT_EQ(P(), Vec3(0.5f, 0, 0));
    Time::SetTimeScale(1.0f);
    s.Pause();
    Seconds(1.0f);
    EXPECT_EQ(P(), Vec3(0.5f, 0, 0));
    s.Play();
    // The pause cost no sequence time: 0.5 s before it and 1 s after it put the sequence at 1.5 s,
    // halfway through the y move.
    Seconds(1.0f);
    EXPECT_EQ(P(), Vec3(1, 0.5f, 0));
}

TEST_F(Sequences, AKeptSequenceRestartsFromItsStartValues) {
    Sequence s = Sequence::Create();
    // Without this the sequence would be gone once complete, and Restart would have nothing to act
    // on.
    s.Append(X(2)).Append(Y(2)).SetAutoKill(false);
    Seconds(2.0f);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(P(), Vec3(2, 2, 0));
    s.Restart();
    // Restart puts the start values back at once, with no step needed.
    EXPECT_EQ(P(), Vec3(0));
    Seconds(1.5f);
    EXPECT_EQ(P(), Vec3(2, 1, 0));
    s.Complete();
    EXPECT_EQ(P(), Vec3(2, 2, 0));
}

TEST_F(Sequences, ASequenceCannotChangeOnceStartedNorTakeAStartedTween) {
    Tween running = X(1);
    Sequence s = Sequence::Create();
    s.Append(Y(1));
    // One step starts both the loose tween and the sequence, which closes them to the calls below.
    w.Step();
    s.Append(Tween::Scale(t, 2.0f, 1.0f));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "Sequence::Append: the sequence has already started; build a sequence in the frame it "
                              "is created"));
    Sequence late = Sequence::Create();
    late.Append(running);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "Sequence::Append: the tween has already started; put tweens into a sequence in the "
                              "frame they are made"));
    // A refused tween is left alone: it plays on by itself, and the sequence that refused it stays
    // empty.
    EXPECT_TRUE(running.IsPlaying());
    EXPECT_FLOAT_EQ(late.Duration(), 0.0f);
}

TEST_F(Sequences, SequencesNest) {
    Sequence inner = Sequence::Create();
    // Out and back in 1 s, so x ends where it began and the y move follows at x = 0.
    inner.Append(X(1, 0.5f)).Append(X(0, 0.5f));
    Sequence outer = Sequence::Create();
    outer.Append(inner).Append(Y(1, 0.5f)).SetLoops(2);
    // One pass takes 1 + 0.5 s, and two loops double it.
    EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
    Seconds(0.75f);
    EXPECT_EQ(P(), Vec3(0.5f, 0, 0));
    Seconds(1.0f);  // second loop: y rewound to its start, x moving out again
    // 1.75 s is 0.25 s into the second pass: x is halfway out in the inner sequence. At 0.75 s it
    // had the same value on its way back.
    EXPECT_EQ(P(), Vec3(0.5f, 0, 0));
    Seconds(1.25f);
    EXPECT_EQ(P(), Vec3(0, 1, 0));
    EXPECT_FALSE(outer.IsActive());
}

}  // namespace
