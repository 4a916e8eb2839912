/*
 * Drives the component that plays a tween from settings stored on it. A test adds the component,
 * fills in its fields and steps the world; playing begins on the first frame, so fields set before
 * that step still count. From there the tests follow its controls, its link to a separate target,
 * its end when its holder is destroyed, and copying. Results are read from the animated object,
 * not from the tween.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_types.h"
#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct Animations : TweenTest {
    void SetUp() override {
        // Types are registered before a test makes its objects; the test on copies also looks the
        // animation up by name.
        RegisterTweenTypes();
        TypeRegistry::RegisterComponent<Swatch>("TweenTestSwatch");
    }
    // Sets linear ease so that expected values are plain fractions of the way. The end goes into
    // the vector field only; tests of kinds that read another end field set that one themselves.
    TweenAnimation* Add(GameObject* go, TweenAnimationType type, const Vec3& end, float duration = 1.0f) {
        auto* a = go->AddComponent<TweenAnimation>();
        a->animationType = type;
        a->endValueV3 = end;
        a->duration = duration;
        a->ease = Ease::Linear;
        return a;
    }
};

TEST_F(Animations, PlaysWhenItsObjectStarts) {
    GameObject* go = w.Create("bar");
    TweenAnimation* a = Add(go, TweenAnimationType::LocalMove, {0, 5, 0});
    a->delay = 0.25f;
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(go->transform()->localPosition(), Vec3(0));
    Seconds(0.75f);  // started on the first frame, played after its delay
    // 0.75 s less the 0.25 s delay leaves half of the one-second move: 2.5 of 5.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 2.5f);
    EXPECT_TRUE(a->IsPlaying());
    Seconds(0.5f);
    EXPECT_EQ(go->transform()->localPosition(), Vec3(0, 5, 0));
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(Animations, StopLeavesTheTargetWhereItIsAndPlayGoesOnFromThere) {
    GameObject* pointer = w.Create("pointer");
    pointer->transform()->SetLocalPosition({-2, 0, 0});
    TweenAnimation* a = Add(pointer, TweenAnimationType::LocalMove, {2, 0, 0});
    a->loops = -1;
    a->loopType = LoopType::Yoyo;
    Seconds(1.25f);
    // The first loop goes from -2 to 2, and a quarter of the way back is 2 - 4 * 0.25 = 1.
    EXPECT_FLOAT_EQ(pointer->transform()->localPosition().x, 1.0f);
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(pointer->transform()->localPosition().x, 1.0f);
    a->Play();  // a new tween from where the pointer stands
    Seconds(0.5f);
    // The new tween runs from 1 to 2, so halfway is 1.5. Resuming the stopped one would have
    // carried the pointer back to -1.
    EXPECT_FLOAT_EQ(pointer->transform()->localPosition().x, 1.5f);
}

TEST_F(Animations, WithoutAutoPlayItWaitsForPlayAndRestartReplaysFromTheStart) {
    GameObject* go = w.Create("panel");
    TweenAnimation* a = Add(go, TweenAnimationType::Scale, {}, 0.5f);
    // With this flag the end comes from the float field, and the vector passed to Add, left at
    // zero, is not used.
    a->uniformScale = true;
    a->endValueFloat = 3.0f;
    a->autoPlay = false;
    Seconds(1.0f);
    EXPECT_EQ(go->transform()->localScale(), Vec3(1));
    a->Play();
    Seconds(0.5f);
    EXPECT_EQ(go->transform()->localScale(), Vec3(3));
    a->Restart();
    // No frame is stepped between Restart and this check, so the start scale is written back by
    // the call itself. Complete below is checked the same way for the end.
    EXPECT_EQ(go->transform()->localScale(), Vec3(1));
    Seconds(0.25f);
    EXPECT_EQ(go->transform()->localScale(), Vec3(2));
    a->Complete();
    EXPECT_EQ(go->transform()->localScale(), Vec3(3));
}

TEST_F(Animations, AnimatesItsTargetAndEndsWithIt) {
    GameObject* holder = w.Create("holder");
    GameObject* image = w.Create("image");
    Swatch* swatch = image->AddComponent<Swatch>();
    auto* fade = holder->AddComponent<TweenAnimation>();
    fade->animationType = TweenAnimationType::Fade;
    // The animations sit on one object and act on another, so the holder's own rotation must stay
    // untouched.
    fade->target = image;
    fade->endValueFloat = 0.0f;
    fade->ease = Ease::Linear;
    auto* spin = holder->AddComponent<TweenAnimation>();
    spin->animationType = TweenAnimationType::LocalRotate;
    spin->target = image;
    spin->endValueV3 = {0, 90, 0};
    spin->isRelative = true;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(swatch->color.a, 0.5f);
    EXPECT_EQ(holder->transform()->localRotation(), Rotations::Identity());
    // No ease is set for the spin, so the test asks just for a clear turn and not for an exact
    // angle.
    EXPECT_GT(Rotations::Angle(image->transform()->localRotation(), Rotations::Identity()), 10.0f);
    Destroy(holder);  // the animations go, and their tweens with them
    w.Step();
    // Read after the step that follows the destruction; a tween that lived on would change the
    // alpha during the next second.
    float alpha = swatch->color.a;
    Seconds(1.0f);
    EXPECT_EQ(swatch->color.a, alpha);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Animations, AColourAnimationWithNothingToColourSaysWhatIsMissing) {
    GameObject* go = w.Create("plain");
    TweenAnimation* a = Add(go, TweenAnimationType::Color, {});
    Seconds(0.25f);
    // The component starts within these frames, and that is when the missing colour target is
    // noticed and logged.
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(
        Log::Contains("TweenAnimation on 'plain': a colour tween needs a component implementing ColorTarget "
                      "(an image, sprite, text or renderer) on 'plain'; nothing plays"));
}

TEST_F(Animations, CopiesCarryTheSettingsAndPlayTheirOwnTween) {
    GameObject* original = w.Create("money");
    TweenAnimation* a = Add(original, TweenAnimationType::LocalMove, {0, 0.5f, 0});
    a->isRelative = true;
    a->loops = 2;
    a->loopType = LoopType::Yoyo;
    a->endValueColor = Color::Red();
    a->vibrato = 4;
    Seconds(0.5f);
    GameObject* copy = Instantiate(*original);
    // Moved after copying but before the copy's first frame, so its relative move starts from here
    // and not from the original's place in mid-bob.
    copy->transform()->SetLocalPosition({10, 0, 0});
    auto* c = copy->GetComponent<TweenAnimation>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->animationType, TweenAnimationType::LocalMove);
    EXPECT_TRUE(c->isRelative);
    EXPECT_EQ(c->loopType, LoopType::Yoyo);
    EXPECT_EQ(c->endValueColor, Color::Red());
    EXPECT_EQ(c->vibrato, 4);
    // The lookup by name and the lookup by C++ type must give the same entry.
    EXPECT_EQ(TypeRegistry::Find("TweenAnimation"), TypeRegistry::Of<TweenAnimation>());
    Seconds(1.0f);  // the copy bobs from where it was put, as a relative move does
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(10, 0.5f, 0));
    Seconds(1.0f);
    // Two loops of one second go up by 0.5 and back down, and the original, half a second ahead,
    // has already finished at its own start.
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(original->transform()->localPosition(), Vec3(0));
}

}  // namespace
