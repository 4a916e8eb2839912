/*
 * Checks the walk motion by setting the animator's "Speed" parameter, stepping the world and
 * reading the limb angles and the body height. The fixture builds a small hierarchy and hands its
 * transforms to the walk component, which turns the limbs and lifts the body. Expected sizes come
 * from the component's own legSwing and bobHeight, so changing those defaults does not break the
 * tests. One last test leaves the animator out and expects a single log message.
 */
#include "engine/animation/procedural_walk.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_types.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

// A little figure: a body with two legs and two arms, rigged as content would.
class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimationTypes();
        GameObject* root = w.Create("carrier");
        // Kept inactive until the animator and the limb references are in place, so the walk
        // component does not start without them.
        root->SetActive(false);
        anim = root->AddComponent<Animator>();
        body = w.Create("body", root->transform())->transform();
        body->SetLocalPosition({0, 1, 0});
        leftLeg = w.Create("legL", body)->transform();
        rightLeg = w.Create("legR", body)->transform();
        // Only the left arm exists in this rig; no right arm is assigned to the component.
        leftArm = w.Create("armL", body)->transform();
        leftLeg->SetLocalPosition({-0.2f, -0.5f, 0});
        walk = root->AddComponent<ProceduralWalk>();
        walk->body = body;
        walk->leftLeg = leftLeg;
        walk->rightLeg = rightLeg;
        walk->leftArm = leftArm;
        root->SetActive(true);
    }
    // Euler angles may come back as 0 to 360, so a backward swing of 10 degrees can read 350.
    // DeltaAngle folds that to -10, which the sign tests below need.
    static float Pitch(const Transform* t) { return Mathf::DeltaAngle(0, t->localEulerAngles().x); }
    TestWorld w;
    Animator* anim = nullptr;
    ProceduralWalk* walk = nullptr;
    Transform *body = nullptr, *leftLeg = nullptr, *rightLeg = nullptr, *leftArm = nullptr;
};

TEST_F(WalkTest, StandsStillAtSpeedZero) {
    w.StepSeconds(1.0f);
    EXPECT_EQ(walk->gait(), 0.0f);
    EXPECT_NEAR(Pitch(leftLeg), 0, 1e-4f);
    EXPECT_EQ(body->localPosition(), Vec3(0, 1, 0));
}

TEST_F(WalkTest, SpeedSwingsTheLimbsInOppositionAndBobsTheBody) {
    anim->SetFloat("Speed", 1);
    float maxSwing = 0, maxBob = 0;
    bool opposite = true;
    for (int i = 0; i < 120; ++i) {
        w.Step();
        float l = Pitch(leftLeg), r = Pitch(rightLeg), arm = Pitch(leftArm);
        maxSwing = std::max(maxSwing, std::fabs(l));
        // Both the right leg and the left arm must swing against the left leg, so a positive
        // product means two limbs on the same side. Angles within 1 degree are skipped because
        // signs mean little near the crossing.
        if (std::fabs(l) > 1 && (l * r > 0 || l * arm > 0)) opposite = false;
        float bob = body->localPosition().y - 1;
        // The bob only lifts the body above its rest height of 1; the small margin is for
        // rounding.
        ASSERT_GE(bob, -1e-5f);
        maxBob = std::max(maxBob, bob);
        ASSERT_EQ(leftLeg->localPosition(), Vec3(-0.2f, -0.5f, 0));  // limbs turn, they do not slide
    }
    EXPECT_TRUE(opposite);
    EXPECT_NEAR(maxSwing, walk->legSwing, 2.0f);
    EXPECT_NEAR(maxBob, walk->bobHeight, 0.01f);
    EXPECT_EQ(walk->gait(), 1.0f);
}

TEST_F(WalkTest, FasterStepsMoreOftenAndStoppingSettlesBackToRest) {
    auto stepsIn = [&](float seconds) {
        int crossings = 0;
        float prev = Pitch(leftLeg);
        for (float t = 0; t < seconds; t += w.frameTime()) {
            w.Step();
            float now = Pitch(leftLeg);
            // Each change of sign is the leg passing its rest angle, which happens twice per full
            // swing and counts as one step.
            if ((prev < 0) != (now < 0)) ++crossings;
            prev = now;
        }
        return crossings;
    };
    anim->SetFloat("Speed", 1);
    // Half a second lets the gait build up before counting starts. At two steps a second, 3 s give
    // 6 crossings, give or take one for where in the swing the count begins.
    w.StepSeconds(0.5f);
    int slow = stepsIn(3.0f);
    anim->SetFloat("Speed", 2);
    w.StepSeconds(0.5f);
    int fast = stepsIn(3.0f);
    EXPECT_NEAR(slow, 6, 1);  // two steps a second
    EXPECT_NEAR(fast, 12, 1);
    anim->SetFloat("Speed", 0);
    w.StepSeconds(1.0f);
    EXPECT_EQ(walk->gait(), 0.0f);
    EXPECT_NEAR(Pitch(leftLeg), 0, 1e-3f);
    EXPECT_NEAR(body->localPosition().y, 1, 1e-5f);
}

TEST(WalkWithoutAnimator, SaysWhatIsMissing) {
    RegisterAnimationTypes();
    TestWorld w;
    w.Create("statue")->AddComponent<ProceduralWalk>();
    // Several steps are run so that a message repeated every frame would push the count above 1.
    w.Step(3);
    EXPECT_EQ(Log::Count("ProceduralWalk on 'statue': no Animator to read \"Speed\" from; add one to this object or a "
                         "parent"),
              1);
}

}  // namespace
