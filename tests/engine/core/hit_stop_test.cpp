// A hit stop freezes everything but drawing: the stopped frames do not exist
// for the game, so what it does afterwards is the same as without the stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/testing/test_world.h"
#include "probe.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Probe;

namespace {

struct RenderCounter : EngineSystem {
    int renders = 0;
    void OnRender() override { ++renders; }
};

struct HitStop : ::testing::Test {
    TestWorld w;
    RenderCounter counter;
    Probe* probe = nullptr;
    void SetUp() override {
        w.engine().AddSystem(&counter);
        probe = w.Create("p")->AddComponent<Probe>();
        w.Step();
        Calls().clear();
    }
    void TearDown() override {
        w.engine().RemoveSystem(&counter);
        Calls().clear();
    }
};

TEST_F(HitStop, StoppedFramesOnlyDrawAndTheGameResumesWhereItWas) {
    w.engine().SetHitStopsAllowed(true);
    const int64_t frame = Time::frameCount();
    const double time = Time::timeAsDouble();
    const int renders = counter.renders;
    w.engine().RequestHitStop(3);
    w.engine().RequestHitStop(2);  // shorter than the one running: no change
    w.input().scripted().Press(10, 10);
    w.Step(3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Time::frameCount(), frame);
    EXPECT_EQ(Time::timeAsDouble(), time);
    EXPECT_EQ(counter.renders, renders + 3);
    EXPECT_FALSE(w.input().state().pointerHeld);  // the press waits for a frame that runs

    w.Step();
    EXPECT_EQ(Time::frameCount(), frame + 1);
    EXPECT_TRUE(w.input().state().pointerDown);
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "p.Update"), Calls().end());
}

TEST_F(HitStop, NoStopsUnlessAllowedAndDrawn) {
    const int64_t frame = Time::frameCount();
    w.engine().RequestHitStop(4);  // not allowed: tests and headless runs play straight on
    EXPECT_EQ(w.engine().hitStopFramesLeft(), 0);
    w.engine().SetHitStopsAllowed(true);
    w.engine().SetDrawsFrames(false);
    w.engine().RequestHitStop(4);
    EXPECT_EQ(w.engine().hitStopFramesLeft(), 0);
    w.Step(2);
    EXPECT_EQ(Time::frameCount(), frame + 2);
}

}  // namespace
