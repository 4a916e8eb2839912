/*
 * Checks what loops do to a tween's value, callbacks and lifetime. A table samples the restart,
 * yoyo and incremental types at chosen times, and further tests cover the mirrored ease, callback
 * order, endless loops and relative targets. Most moves are linear or end on a whole loop, so the
 * expected positions can be worked out by hand. Time advances through the fixture in whole frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct Loops : TweenTest {
    Transform* t = nullptr;
    void SetUp() override { t = Make("mover"); }
    float X() const { return t->localPosition().x; }
};

struct LoopCase {
    const char* name;
    LoopType type;
    // A negative count means endless; such a case is expected to be still active whatever its
    // time.
    int loops;
    float at;        // seconds
    // For the endless yoyo at 11.25 s, eleven loops are done and the twelfth runs backwards, so x
    // is 1 - 0.25 = 0.75. An incremental loop starts where the last one ended, giving 4.5 at 4.5
    // s.
    float expected;  // x of a linear 0 -> 1 move lasting 1 s
};

TEST_F(Loops, EachLoopTypeAtKnownTimes) {
    const std::vector<LoopCase> table = {
        {"restart mid second loop", LoopType::Restart, 3, 1.5f, 0.5f},
        {"restart at the end", LoopType::Restart, 3, 3.0f, 1.0f},
        {"restart long after the end", LoopType::Restart, 3, 5.0f, 1.0f},
        {"yoyo on the way back", LoopType::Yoyo, 2, 1.25f, 0.75f},
        {"yoyo with two loops ends at the start", LoopType::Yoyo, 2, 2.0f, 0.0f},
        {"yoyo with three loops ends at the end", LoopType::Yoyo, 3, 3.0f, 1.0f},
        {"yoyo third loop goes out again", LoopType::Yoyo, 3, 2.25f, 0.25f},
        {"incremental grows each loop", LoopType::Incremental, 3, 1.5f, 1.5f},
        {"incremental ends at three changes", LoopType::Incremental, 3, 3.0f, 3.0f},
        {"endless restart", LoopType::Restart, -1, 10.25f, 0.25f},
        {"endless yoyo", LoopType::Yoyo, -1, 11.25f, 0.75f},
        {"endless incremental", LoopType::Incremental, -1, 4.5f, 4.5f},
    };
    // All cases run side by side; each is checked as the clock passes its time.
    std::vector<Transform*> movers;
    std::vector<Tween> handles;
    for (const LoopCase& c : table) {
        movers.push_back(Make(c.name));
        handles.push_back(Tween::LocalMoveX(movers.back(), 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type));
    }
    // Indices are sorted instead of the table, so that movers and handles still line up with their
    // cases. The order matters because the clock can only go forward.
    std::vector<size_t> order(table.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return table[a].at < table[b].at; });
    int frame = 0;
    for (size_t i : order) {
        const LoopCase& c = table[i];
        SCOPED_TRACE(c.name);
        // Steps just the difference from the last case; cases that share a time, such as the two
        // at 1.5 s, advance by zero frames.
        w.Step(Frames(c.at) - frame);
        frame = Frames(c.at);
        EXPECT_NEAR(movers[i]->localPosition().x, c.expected, 1e-5f);
        // Loops last one second, so the loop count is also the finish time. The comparison is
        // strict: at 3.0 s a three-loop tween is already over.
        EXPECT_EQ(handles[i].IsActive(), c.loops < 0 || c.at < static_cast<float>(c.loops));
    }
}

TEST_F(Loops, YoyoPlaysTheEaseBackwardsOnTheWayBack) {
    Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    Seconds(0.25f);
    float out = X();
    Seconds(1.5f);  // 1.75 s: a quarter of a second before the end of the way back
    // OutQuad gives 0.4375 at a quarter of the way. Mirrored in time, the way back has the same
    // value a quarter second before its end; easing the return afresh would give 0.0625 instead.
    EXPECT_FLOAT_EQ(X(), out);
    Seconds(0.25f);
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(Loops, StepCallbacksRunAfterEveryLoopAndCompletionOnceAtTheVeryEnd) {
    std::vector<std::string> log;
    Tween::LocalMoveX(t, 1.0f, 0.25f).SetLoops(3).OnStepComplete([&] { log.push_back("step"); }).OnComplete([&] {
        log.push_back("complete");
    });
    Seconds(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"step", "step"}));
    Seconds(1.0f);
    // The last loop reports its step before the completion, and the time left after 0.75 s adds
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"step", "step", "step", "complete"}));
}

TEST_F(Loops, EndlessLoopsNeverCompleteUntilKilledOrCompleted) {
    int steps = 0, completed = 0;
    Tween tw = Tween::LocalMoveX(t, 1.0f, 0.5f)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completed; });
    // At half a second a loop this is 40.5 loops: 40 finished and the 41st halfway.
    Seconds(20.25f);
    EXPECT_TRUE(tw.IsPlaying());
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(tw.CompletedLoops(), 40);
    EXPECT_EQ(completed, 0);
    // Completing an endless tween ends it with its current loop.
    tw.Complete();
    EXPECT_EQ(X(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(Loops, RelativeMovesAddToTheStartAndIncrementalLoopsKeepAdding) {
    t->SetLocalPosition({1, 1, 1});
    Tween::LocalMove(t, {1, 2, 0}, 1.0f).SetRelative();
    Seconds(1.0f);
    EXPECT_EQ(t->localPosition(), Vec3(2, 3, 1));

    Transform* stairs = Make("stairs");
    stairs->SetLocalPosition({0, 5, 0});
    // Four loops add 1 each to the starting height of 5, which makes 9 after two seconds.
    Tween::LocalMoveY(stairs, 1.0f, 0.5f).SetRelative().SetLoops(4, LoopType::Incremental);
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(stairs->localPosition().y, 9.0f);
}

TEST_F(Loops, ARelativeEndlessYoyoBobsAroundItsStart) {
    t->SetLocalPosition({0, 2, 0});
    Tween::LocalMoveY(t, 0.1f, 1.0f).SetRelative().SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    // Both start outside the range of the motion, so the first sample replaces them. The heights
    // run from 2 to 2.1, as the relative 0.1 is added to the start and the ease does not
    // overshoot.
    float low = 10, high = -10;
    for (int i = 0; i < Frames(6.0f); ++i) {
        w.Step();
        low = std::min(low, t->localPosition().y);
        high = std::max(high, t->localPosition().y);
    }
    EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f);  // six loops: back at the start
    EXPECT_FLOAT_EQ(low, 2.0f);
    EXPECT_FLOAT_EQ(high, 2.1f);
}

}  // namespace
