/*
 * Drives AnimationsController against a real Animator: first the parameters each state writes,
 * then the two-second fades between layer weights. A fade raises the requested layer while
 * lowering another, chosen from the weights at the time of the call, so the tests set the weights
 * before calling SetLayerWeight and then step the world. Fades advance only as the world steps,
 * apart from a first step taken inside the call itself.
 */
#include "game/fx/animations_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/test_world.h"
#include "game/fx/fx_types.h"

using namespace engine;

namespace {

// Gives each test a new world with one character holding an Animator and the controller under
// test.
struct AnimationsControllerTest : ::testing::Test {
    TestWorld w;
    Animator* anim = nullptr;
    AnimationsController* controller = nullptr;

    void SetUp() override {
        RegisterFxTypes();
        GameObject* go = w.Create("Character");
        anim = go->AddComponent<Animator>();
        controller = go->AddComponent<AnimationsController>();
        w.Step();  // the fades start from inside a running game, with a frame's time step
    }
    // Sets all four layers, with 2 and 3 at 0 unless given, so nothing from an earlier part of a
    // test affects which layer the next fade lowers.
    void Weights(float l0, float l1, float l2 = 0.0f, float l3 = 0.0f) {
        anim->SetLayerWeight(0, l0);
        anim->SetLayerWeight(1, l1);
        anim->SetLayerWeight(2, l2);
        anim->SetLayerWeight(3, l3);
    }
    float W(int layer) const { return anim->GetLayerWeight(layer); }
};

TEST_F(AnimationsControllerTest, EachStateWritesWhatTheGraphExpects) {
    struct Case {
        AnimatorStates state;
        const char* trigger;  // null: the float "Speed" instead
        float speed;
    };
    const Case cases[] = {
        {AnimatorStates::Idle, nullptr, 0.0f},     {AnimatorStates::Run, nullptr, 1.0f},
        {AnimatorStates::Jump, "Jump", 0},         {AnimatorStates::Stumble, "Stumble", 0},
        {AnimatorStates::Fall, "Fall", 0},         {AnimatorStates::BreakWall, "BreakWall", 0},
        {AnimatorStates::Win, "Dance", 0},         {AnimatorStates::TrampolineJump, "TrampolineJump", 0},
        {AnimatorStates::FlatJump, "FlatJump", 0}, {AnimatorStates::FlatFall, "FlatFall", 0},
        {AnimatorStates::Sit, "Sit", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // 0.5 is a value no state writes, so a trigger state that touched the float, or a float
        // state that left it alone, would show.
        anim->SetFloat("Speed", 0.5f);
        controller->SetAnimatorState(c.state);
        if (c.trigger) {
            EXPECT_TRUE(anim->GetTrigger(c.trigger));
            EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.5f);
            // Cleared so that a trigger seen later was set later; the check on "Sit" after the
            // loop depends on this.
            anim->ResetTrigger(c.trigger);
        } else {
            EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), c.speed);
        }
    }
    EXPECT_FALSE(anim->HasParameter("Win")) << "winning dances";
    EXPECT_FALSE(anim->HasParameter("Idle"));

    anim->SetFloat("Speed", 0.5f);
    controller->SetAnimatorState(static_cast<AnimatorStates>(11));
    controller->SetAnimatorState(static_cast<AnimatorStates>(-1));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.5f);
    EXPECT_FALSE(anim->GetTrigger("Sit")) << "values outside the list do nothing";

    controller->SetAnimTrigger("Wave");
    EXPECT_TRUE(anim->GetTrigger("Wave"));
}

// Layer 1 takes over from layer 2 when that is fully on, else from layer 0.
TEST_F(AnimationsControllerTest, LayerOneFadesInOverTwoSecondsFromTheLayerThatIsOn) {
    Weights(1, 0, 1);
    controller->SetLayerWeight(1);
    w.StepSeconds(1.0f);
    // The weight moves 0.5 per second, or 0.01 per fixed step of 0.02 s, so a tolerance of 0.03
    // allows about three steps either way.
    EXPECT_NEAR(W(1), 0.5f, 0.03f);
    EXPECT_NEAR(W(2), 0.5f, 0.03f) << "layer 2 gives way";
    EXPECT_FLOAT_EQ(W(0), 1.0f);
    w.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(W(1), 1.0f);
    EXPECT_FLOAT_EQ(W(2), 0.0f);

    Weights(1, 0, 0.9f);
    controller->SetLayerWeight(1);
    w.StepSeconds(0.5f);
    EXPECT_NEAR(W(1), 0.25f, 0.03f);
    EXPECT_NEAR(W(0), 0.75f, 0.03f) << "layer 2 not fully on: layer 0 goes down instead";
    EXPECT_FLOAT_EQ(W(2), 0.9f);
    // This brings the fade to 1.9 s, a weight near 0.95; the next 0.2 s carries it past its end,
    // where exact values are written.
    w.StepSeconds(1.4f);
    EXPECT_LT(W(1), 1.0f) << "still fading just before two seconds";
    w.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(W(1), 1.0f);
    EXPECT_FLOAT_EQ(W(0), 0.0f);
}

TEST_F(AnimationsControllerTest, HigherLayersTakeOverFromTheOneBelow) {
    Weights(1, 0, 1, 0);
    controller->SetLayerWeight(3);
    w.StepSeconds(1.0f);
    EXPECT_NEAR(W(3), 0.5f, 0.03f);
    EXPECT_NEAR(W(2), 0.5f, 0.03f);
    w.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(W(3), 1.0f);
    EXPECT_FLOAT_EQ(W(2), 0.0f);
    // Layer 0 keeps its weight because layer 3 takes over from layer 2 only.
    EXPECT_FLOAT_EQ(W(0), 1.0f);
}

TEST_F(AnimationsControllerTest, LayerZeroEndsFullyOnAndLeavesTheFadedLayerWhereItFell) {
    Weights(0.2f, 1);
    controller->SetLayerWeight(0);
    w.StepSeconds(1.0f);
    // The rising weight runs from 0 whatever the layer held before: after one second it is 0.5,
    // not something above the starting 0.2.
    EXPECT_NEAR(W(0), 0.5f, 0.03f);
    EXPECT_NEAR(W(1), 0.5f, 0.03f);
    w.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(W(0), 1.0f);
    // Unlike the fades to higher layers, this one doesn't write a final 0 to the layer it lowers.
    // One fixed step is worth 0.01, so the remainder stays under 0.02.
    EXPECT_LT(W(1), 0.02f) << "only its last falling weight, near 0";

    // With layer 1 not fully on, layer 0 fades against itself: the falling write wins.
    Weights(1, 0.5f);
    controller->SetLayerWeight(0);
    w.StepSeconds(0.5f);
    // After 0.5 s the rising write gives 0.25 and the falling one 0.75 to the same layer; the
    // falling one comes second and stays. At the end layer 0 is still set to 1.
    EXPECT_NEAR(W(0), 0.75f, 0.03f);
    EXPECT_FLOAT_EQ(W(1), 0.5f);
    w.StepSeconds(1.7f);
    EXPECT_FLOAT_EQ(W(0), 1.0f);
}

// Nothing stops an earlier fade: both write each step, the later-started last.
TEST_F(AnimationsControllerTest, ASecondFadeRunsBesideTheFirstAndWritesLast) {
    Weights(1, 0);
    controller->SetLayerWeight(1);
    w.StepSeconds(1.0f);
    controller->SetLayerWeight(1);
    w.StepSeconds(0.5f);
    // The first fade is 1.5 s in and writes 0.75; the second is 0.5 s in and then writes 0.25 over
    // it.
    EXPECT_NEAR(W(1), 0.25f, 0.03f) << "the second fade's weight, not the first's 0.75";
    w.StepSeconds(0.6f);  // the first has ended, setting 1 and 0; the second goes on
    // The second fade is now 1.1 s old, and 1.1 / 2 = 0.55.
    EXPECT_NEAR(W(1), 0.55f, 0.03f);
    EXPECT_NEAR(W(0), 0.45f, 0.03f);
    w.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(W(1), 1.0f);
    EXPECT_FLOAT_EQ(W(0), 0.0f);
}

TEST_F(AnimationsControllerTest, TheFadeStepsInTheFixedStepAndStopsWithItsObject) {
    w.SetFrameTime(0.1f);  // five fixed steps a frame
    w.Step();
    Weights(1, 0);
    controller->SetLayerWeight(1);
    const float first = W(1);
    // The frame lasts 0.1 s and the fade two seconds, so the step inside the call adds 0.1 / 2 =
    // 0.05.
    EXPECT_NEAR(first, 0.05f, 1e-4f) << "the first step runs at once with the frame's time";
    w.Step();
    // Five fixed steps add 0.05, bringing the weight to about 0.10.
    EXPECT_NEAR(W(1), first + 5 * 0.01f, 1e-4f) << "then half of 0.02 per fixed step";

    controller->gameObject()->SetActive(false);
    const float frozen = W(1);
    // Three seconds is longer than a whole fade, so one that kept running would have reached 1 by
    // now.
    w.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(W(1), frozen);
}

TEST_F(AnimationsControllerTest, WithoutAnAnimatorNothingHappens) {
    GameObject* bare = w.Create("Bare");
    auto* c = bare->AddComponent<AnimationsController>();
    c->SetAnimatorState(AnimatorStates::Jump);
    c->SetLayerWeight(1);
    // Stepping past the full fade time covers the later steps and the end of a fade too, not just
    // the call.
    w.StepSeconds(2.5f);
    EXPECT_FALSE(c->_anim);
}

}  // namespace
