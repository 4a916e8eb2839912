/*
 * Checks when routines, written as coroutines, start, wait, resume and stop. The tests start them
 * on a Runner component, step the world and compare a log or counters with the frames that have
 * passed. A routine belongs to the object it was started on, so switching that object off or
 * destroying it ends the routine.
 */
#include <gtest/gtest.h>

#include "engine/testing/test_world.h"
#include "probe.h"

using namespace engine;

namespace {

class Runner : public Component {};

struct Routines : ::testing::Test {
    TestWorld w;
    Runner* r = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        TypeRegistry::RegisterComponent<Runner>("Runner");
        r = w.Create("runner")->AddComponent<Runner>();
    }
};

TEST_F(Routines, RunsSynchronouslyToItsFirstWaitThenOncePerFrame) {
    // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
    // local that outlives each resume instead of being called as a temporary.
    auto body = [this]() -> Routine {
        log.push_back("start");
        co_await NextFrame();
        log.push_back("frame1");
        co_await NextFrame();
        log.push_back("frame2");
    };
    r->StartRoutine(body());
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    w.Step();
    EXPECT_EQ(log.back(), "frame1");
    w.Step();
    EXPECT_EQ(log.back(), "frame2");
}

TEST_F(Routines, SecondsUseGameTimeAndZeroLastsOneFrame) {
    double resumedAt = -1;
    int64_t zeroFrame = -1;
    auto body = [&]() -> Routine {
        co_await Seconds(0.0f);
        zeroFrame = Time::frameCount();
        co_await Seconds(0.5f);
        resumedAt = Time::timeAsDouble();
    };
    r->StartRoutine(body());
    w.Step();
    EXPECT_EQ(zeroFrame, 1);
    Time::SetTimeScale(0.5f);  // half speed: 0.5 s of game time takes 1 s
    w.StepSeconds(0.24f);
    EXPECT_LT(resumedAt, 0);
    w.StepSeconds(0.3f);
    // The bounds are on absolute game time, and the half-second wait begins only after the first
    // frame, so it ends a little after 0.5.
    EXPECT_GE(resumedAt, 0.5);
    EXPECT_LT(resumedAt, 0.55);
}

TEST_F(Routines, FixedStepAndEndOfFrameWaitsResumeAtTheirPoints) {
    class Ticker : public Component {
    public:
        std::vector<std::string>* log;
        void Update() override { log->push_back("update"); }
    };
    TypeRegistry::RegisterComponent<Ticker>("Ticker");
    auto* t = w.Create("t")->AddComponent<Ticker>();
    t->log = &log;
    // Uses up the first frame, which is too short for a fixed step (0.0167 < 0.02), so that the
    // routine is started just before a frame that has one.
    w.Step();
    log.clear();
    auto body = [&]() -> Routine {
        co_await NextFixedStep();
        log.push_back("fixed");
        co_await EndOfFrame();
        log.push_back("end");
    };
    r->StartRoutine(body());
    w.Step();  // second frame: one fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "end"}));
}

TEST_F(Routines, UntilAndNestedRoutines) {
    bool flag = false;
    auto child = [&]() -> Routine {
        co_await Until([&] { return flag; });
        log.push_back("child-done");
    };
    auto parent = [&]() -> Routine {
        // The parent waits for the whole child routine and goes on in the same frame in which the
        // child ends, so a single step logs both.
        co_await child();
        log.push_back("parent-done");
    };
    r->StartRoutine(parent());
    w.Step(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"child-done", "parent-done"}));
}

TEST_F(Routines, StopWithTheObjectAndNeverResumeIntoADestroyedOne) {
    int ticks = 0;
    auto body = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    r->StartRoutine(body());
    w.Step(2);
    // One tick when started and one for each of the two frames.
    EXPECT_EQ(ticks, 3);
    r->gameObject()->SetActive(false);
    w.Step(2);
    EXPECT_EQ(ticks, 3);
    // Switched on again, the old routine stays stopped.
    r->gameObject()->SetActive(true);
    w.Step(2);
    EXPECT_EQ(ticks, 3);
    // Starting runs the body at once, so ticks is 4 here. The first of the three frames below
    // makes it 5, and the object is gone at its end.
    RoutineHandle h = r->StartRoutine(body());
    EXPECT_TRUE(w.engine().routines().IsRunning(h));
    Destroy(r->gameObject());
    w.Step(3);
    EXPECT_EQ(ticks, 5);  // it still ran in the frame whose end destroyed it
    EXPECT_FALSE(w.engine().routines().IsRunning(h));
}

TEST_F(Routines, StoppingOneRoutineLeavesTheOthersAndARoutineCanStopItself) {
    int a = 0, b = 0;
    RoutineHandle self;
    auto loopA = [&]() -> Routine {
        for (;;) {
            ++a;
            co_await NextFrame();
        }
    };
    auto loopB = [&]() -> Routine {
        for (;;) {
            ++b;
            // On its first run, inside StartRoutine, self is not assigned yet. The stop therefore
            // waits for the second run, in the first frame, when the handle is known.
            if (b == 2) r->StopRoutine(self);
            co_await NextFrame();
        }
    };
    RoutineHandle ha = r->StartRoutine(loopA());
    self = r->StartRoutine(loopB());
    w.Step(3);
    EXPECT_EQ(b, 2);
    // One run at the start plus three frames: loopB ending itself must not cost loopA a turn.
    EXPECT_EQ(a, 4);
    r->StopRoutine(ha);
    w.Step(2);
    EXPECT_EQ(a, 4);
}

TEST_F(Routines, ARoutineCannotStartOnAnInactiveObject) {
    r->gameObject()->SetActive(false);
    auto body = [&]() -> Routine {
        log.push_back("ran");
        co_return;
    };
    RoutineHandle h = r->StartRoutine(body());
    // The handle is empty and the body has not run even up to its first wait.
    EXPECT_FALSE(h);
    EXPECT_TRUE(log.empty());
}

}  // namespace
