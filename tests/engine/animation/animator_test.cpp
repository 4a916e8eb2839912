/*
 * Checks how an Animator keeps parameters and layer weights and moves between states over time.
 * The fixture builds one controller with five states on two layers, five transitions and four
 * layer weights. A test takes it from Character(), writes parameters or calls Play or CrossFade,
 * steps the TestWorld and reads the state back. Fades and clocks move with the stepped time, so
 * the order and length of the steps are part of what is tested.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_types.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAnimationTypes(); }
    // A character controller as content would describe it, switched on after its fields are set.
    Animator* Character() {
        GameObject* go = w.Create("hero");
        go->SetActive(false);
        auto* a = go->AddComponent<Animator>();
        // The third value is the length in seconds: Dance, at 2, is half played after one second.
        // Jump alone does not loop, so it can come to an end and let its transition to Run fire.
        a->states = {{"Idle", 0, 1.0f, 1.0f, true},
                     {"Run", 0, 0.8f, 1.0f, true},
                     {"Jump", 0, 0.5f, 1.0f, false},
                     {"Dance", 0, 2.0f, 1.0f, true},
                     {"Wave", 1, 1.0f, 1.0f, true}};
        // An empty source matches whichever state is playing, which is how Jump and Dance are
        // reached from Run. The last number is the fade time in seconds.
        a->transitions = {
            {"Idle", "Run", "", "Speed", AnimatorCondition::Greater, 0.1f, 0.2f},
            {"Run", "Idle", "", "Speed", AnimatorCondition::Less, 0.1f, 0.2f},
            {"", "Jump", "Jump", "", AnimatorCondition::None, 0, 0.1f},
            {"Jump", "Run", "", "", AnimatorCondition::None, 0, 0.1f},  // when the jump has played
            {"", "Dance", "Dance", "", AnimatorCondition::None, 0, 0.0f},
        };
        // Four weights against states on two layers: layers 2 and 3 exist without having a state.
        a->layerWeights = {1.0f, 0.0f, 0.5f, 0.0f};
        go->SetActive(true);
        return a;
    }
    std::string StateOn(Animator* a, int layer = 0) { return a->GetCurrentAnimatorStateInfo(layer).name; }
    TestWorld w;
};

TEST_F(AnimatorTest, ParametersKeepWhatIsWrittenAndUnknownOnesReadEmpty) {
    Animator* a = Character();
    EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
    // Asked after the read above, to show that reading an unknown parameter does not create it.
    EXPECT_FALSE(a->HasParameter("Speed"));
    a->SetFloat("Speed", 0.75f);
    a->SetInteger("Lives", 3);
    a->SetBool("Grounded", true);
    EXPECT_EQ(a->GetFloat("Speed"), 0.75f);
    EXPECT_EQ(a->GetInteger("Lives"), 3);
    // A number stored as an integer can be read as a float too.
    EXPECT_EQ(a->GetFloat("Lives"), 3.0f);
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_FALSE(a->GetBool("Flying"));
    a->SetTrigger("Stumble");  // no transition uses it: it stays set
    w.Step(5);
    EXPECT_TRUE(a->GetTrigger("Stumble"));
    a->ResetTrigger("Stumble");
    EXPECT_FALSE(a->GetTrigger("Stumble"));
}

TEST_F(AnimatorTest, LayerWeightsStartFromContentAndAreWrittenFreely) {
    Animator* a = Character();
    EXPECT_EQ(a->layerCount(), 4);
    struct Case {
        int layer;
        float weight;
    };
    // Layer 7 lies beyond the four and reads as weight 0.
    for (Case c : {Case{0, 1.0f}, Case{1, 0.0f}, Case{2, 0.5f}, Case{3, 0.0f}, Case{7, 0.0f}}) {
        EXPECT_EQ(a->GetLayerWeight(c.layer), c.weight) << "layer " << c.layer;
    }
    a->SetLayerWeight(0, 0.0f);  // the base layer too: a fade can take it down
    a->SetLayerWeight(2, 0.25f);
    a->SetLayerWeight(5, 1.5f);  // adds layers, and weights stay in [0, 1]
    EXPECT_EQ(a->GetLayerWeight(0), 0.0f);
    EXPECT_EQ(a->GetLayerWeight(2), 0.25f);
    EXPECT_EQ(a->GetLayerWeight(5), 1.0f);
    // Writing layer 5 grows the count from 4 to 6, because layers count from 0.
    EXPECT_EQ(a->layerCount(), 6);
    // Written twice, so that the count below shows the message is logged once and not on each
    // call.
    a->SetLayerWeight(-1, 1.0f);
    a->SetLayerWeight(-1, 1.0f);
    EXPECT_EQ(a->GetLayerWeight(-1), 0.0f);
    EXPECT_EQ(Log::Count("Animator on 'hero': SetLayerWeight on layer -1, which cannot exist; layers count from 0"), 1);
}

TEST_F(AnimatorTest, EachLayerStartsInItsFirstStateAndPlayJumps) {
    Animator* a = Character();
    EXPECT_EQ(StateOn(a, 0), "Idle");
    EXPECT_EQ(StateOn(a, 1), "Wave");
    // Layer 2 has a weight but no state, so the name comes back empty.
    EXPECT_EQ(StateOn(a, 2), "");
    a->Play("Dance");
    EXPECT_EQ(StateOn(a), "Dance");
    w.StepSeconds(1.0f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.01f);  // 2 s long
    a->Play("Nope");
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Animator on 'hero': no state named 'Nope'"));
    EXPECT_EQ(StateOn(a), "Dance");
}

TEST_F(AnimatorTest, CrossFadeTakesItsTimeThenTheNewStateIsCurrent) {
    Animator* a = Character();
    a->CrossFade("Dance", 0.5f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Dance");
    w.StepSeconds(0.25f);
    // A quarter second of a half-second fade is 0.5. Until the fade ends the old state still
    // counts as the current one.
    EXPECT_NEAR(a->TransitionProgress(0), 0.5f, 0.04f);
    EXPECT_EQ(StateOn(a), "Idle");
    // Brings the total to 0.55 s, just past the fade. Dance's clock must then read about 0.275;
    // had it started after the fade it would read about 0.025.
    w.StepSeconds(0.3f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(StateOn(a), "Dance");
    // The new state's clock ran during the fade.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.55f / 2.0f, 0.02f);
}

TEST_F(AnimatorTest, SpeedAndTriggersDriveTheTransitions) {
    Animator* a = Character();
    // 1 is above the 0.1 threshold, and 0.3 s covers the 0.2 s fade to Run.
    a->SetFloat("Speed", 1);
    w.StepSeconds(0.3f);
    EXPECT_EQ(StateOn(a), "Run");

    a->SetTrigger("Jump");
    w.Step();
    EXPECT_FALSE(a->GetTrigger("Jump"));  // used by the transition
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Jump");
    w.StepSeconds(0.2f);
    EXPECT_EQ(StateOn(a), "Jump");
    EXPECT_LE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    // Jump lasts 0.5 s and has already played about 0.2 s, so this covers the rest of it and the
    // 0.1 s fade back.
    w.StepSeconds(0.6f);  // played through: back to running
    EXPECT_EQ(StateOn(a), "Run");

    a->SetTrigger("Dance");  // no fade time: at once
    w.Step();
    EXPECT_EQ(StateOn(a), "Dance");
    a->SetFloat("Speed", 0);
    w.StepSeconds(0.5f);
    EXPECT_EQ(StateOn(a), "Dance");  // only Run goes back to Idle
    // Speed is still 0, below 0.1, so Run gives way to Idle without a further write.
    a->Play("Run");
    w.StepSeconds(0.5f);
    EXPECT_EQ(StateOn(a), "Idle");
}

}  // namespace
