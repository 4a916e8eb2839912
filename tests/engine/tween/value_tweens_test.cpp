/*
 * Checks tweens that act on values rather than transforms: getter and setter pairs, plain
 * callbacks, delayed calls, colours, material properties and anchored positions. The test
 * variables are captured by reference, so each step shows up in them directly. Where the target is
 * not an engine object, an owner can be passed: killing or destroying the owner ends the tween.
 * Expected values are linear fractions of the way.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct Values : TweenTest {
    void SetUp() override { TypeRegistry::RegisterComponent<Swatch>("TweenTestSwatch"); }
};

TEST_F(Values, ToReadsTheStartWhenItStartsAndWritesEveryValueType) {
    float f = 1;
    int i = 0;
    Vec2 v2(0);
    Vec3 v3(1);
    Vec4 v4(0);
    Color c = Color::Black();
    Tween::To([&] { return f; }, [&](float x) { f = x; }, 3.0f, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return i; }, [&](int x) { i = x; }, 10, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return v2; }, [&](Vec2 x) { v2 = x; }, Vec2(2, -2), 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return v3; }, [&](Vec3 x) { v3 = x; }, Vec3(3), 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return v4; }, [&](Vec4 x) { v4 = x; }, Vec4(4), 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return c; }, [&](Color x) { c = x; }, Color::White(), 1.0f).SetEase(Ease::Linear);
    f = 2;  // read when the tween starts, on the next frame
    w.Step(16);
    // 16 of 64 frames is a quarter of the way: 2 + 0.25 * (3 - 2) = 2.25. A start read at creation
    // (1) would give 1.5.
    EXPECT_FLOAT_EQ(f, 2.25f);
    EXPECT_EQ(i, 3);  // 2.5 rounds to the nearest whole number, away from zero
    EXPECT_EQ(v2, Vec2(0.5f, -0.5f));
    EXPECT_EQ(v3, Vec3(1.5f));
    EXPECT_EQ(v4, Vec4(1));
    // Black and white both have alpha 1, so the alpha stays there while the other channels rise.
    EXPECT_EQ(c, Color(0.25f, 0.25f, 0.25f, 1));
    w.Step(48);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(v3, Vec3(3));
    EXPECT_EQ(c, Color::White());
}

TEST_F(Values, ValueRunsFromAFixedStartAndFeedsTheCallback) {
    std::vector<float> seen;
    Tween::Value(360.0f, 0.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    w.Step(32);
    ASSERT_EQ(seen.size(), 32u);
    // The first call already carries one frame of progress, 348.75, so the start value itself is
    // never passed on. With 32 frames there are 32 calls, and the last gives exactly 0.
    EXPECT_FLOAT_EQ(seen[0], 360.0f - 360.0f / 32.0f);
    EXPECT_FLOAT_EQ(seen[15], 180.0f);
    EXPECT_EQ(seen.back(), 0.0f);
}

TEST_F(Values, ToWithAnOwnerEndsWhenTheOwnerGoes) {
    GameObject* owner = w.Create("owner");
    float v = 0;
    Tween tw = Tween::To(
        owner, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    w.Step(8);
    EXPECT_EQ(Tween::Kill(owner), 1);  // bound to the owner
    EXPECT_FALSE(tw.IsActive());
    Tween::To(
        owner, [&] { return v; }, [&](float x) { v = x; }, 5.0f, 1.0f);
    // Here the tween is never killed by hand; it must notice by itself that its owner has gone.
    Destroy(owner);
    w.Step();
    float at = v;
    w.Step(64);
    EXPECT_EQ(v, at);
}

TEST_F(Values, DelayedCallsWaitGameTimeOrRealTime) {
    int game = 0, real = 0;
    Tween::DelayedCall(0.5f, [&] { ++game; });
    Tween::DelayedCall(
        0.5f, [&] { ++real; }, true);
    Time::SetTimeScale(0.5f);
    // 0.5 s is 32 frames of real time, so 31 are one too few. At half speed the other call needs
    // 64 frames, which the later steps reach.
    w.Step(31);
    EXPECT_EQ(real, 0);
    w.Step();
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    w.Step(32);
    EXPECT_EQ(game, 1);
    w.Step(64);
    // Another 64 frames show that neither call repeats.
    EXPECT_EQ(game + real, 2);
}

TEST_F(Values, ColourAndFadeWriteThroughTheColourSeam) {
    Swatch* s = w.Create("image")->AddComponent<Swatch>();
    s->color = Color(1, 0, 0, 1);
    Tween::Color(s, Color(0, 0, 1, 0.5f), 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_EQ(s->color, Color(0.5f, 0, 0.5f, 0.75f));
    Seconds(0.5f);
    EXPECT_EQ(s->color, Color(0, 0, 1, 0.5f));

    // A fade writes the alpha only, keeping colour changes made meanwhile.
    Tween::Fade(s, 0.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    Seconds(0.5f);
    // Replaces red, green and blue in the middle of the fade but keeps the alpha the fade has
    // reached, so the next check can tell whether the fade writes more than alpha.
    s->color = Color(0, 1, 0, s->color.a);
    Seconds(0.25f);
    // The fade starts from alpha 0.5 and has a 0.25 s delay. After 0.75 s it is half done, so the
    // alpha is 0.25.
    EXPECT_EQ(s->color, Color(0, 1, 0, 0.25f));
    Seconds(0.5f);
    EXPECT_EQ(s->color, Color(0, 1, 0, 0));
}

// A material that is not an engine object: tweens need its owner to know when it goes.
class PlainMaterial : public MaterialPropertyTarget {
public:
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    // An unset name reads as zero, or as the clear colour below, and reading does not add an entry
    // to the map.
    float GetFloat(const std::string& p) const override { return floats.count(p) ? floats.at(p) : 0.0f; }
    void SetFloat(const std::string& p, float v) override { floats[p] = v; }
    Color GetColor(const std::string& p) const override { return colors.count(p) ? colors.at(p) : Color::Clear(); }
    void SetColor(const std::string& p, const Color& c) override { colors[p] = c; }
};

TEST_F(Values, NamedMaterialPropertiesAreTweenedThroughTheirOwner) {
    GameObject* renderer = w.Create("renderer");
    PlainMaterial m;
    m.colors["_BaseColor"] = Color::White();
    m.floats["_Arc1"] = 360;
    Tween::Float(&m, "_Arc1", 0.0f, 0.5f, renderer).SetEase(Ease::Linear);
    Tween::Color(&m, "_BaseColor", Color(0, 0, 0, 1), 0.5f, renderer).SetEase(Ease::Linear);
    Tween::Fade(&m, "_Tint", 1.0f, 0.5f, renderer).SetEase(Ease::Linear);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(m.floats["_Arc1"], 180.0f);
    EXPECT_EQ(m.colors["_BaseColor"], Color(0.5f, 0.5f, 0.5f, 1));
    // This property was never set, so the fade starts from the clear colour and brings the alpha
    // to a half while the rest stays 0.
    EXPECT_EQ(m.colors["_Tint"], Color(0, 0, 0, 0.5f));
    // The three tweens are found through the owner, although they write to the material. Ending
    // them here also means none is left holding a pointer to the local material when the test
    // returns.
    EXPECT_EQ(Tween::Kill(renderer), 3);

    // Without an owner the tween could not tell when the material goes, so none is made.
    Tween none = Tween::Float(&m, "_Arc1", 1.0f, 0.5f);
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(Log::Contains(
        "Tween::Float: the target is not an engine object, so the tween could not tell when it is gone; pass the "
        "object that owns it as owner"));
}

class Pointer : public Component, public AnchoredPositionTarget {
public:
    // Held as a plain value with no limits or rounding, so a test reads back exactly what was
    // written.
    Vec2 anchored{0, 0};
    Vec2 GetAnchoredPosition() const override { return anchored; }
    void SetAnchoredPosition(const Vec2& p) override { anchored = p; }
};

TEST_F(Values, AnchoredPositionsMoveOnTheirOwnAxes) {
    Pointer* p = w.Create("pointer")->AddComponent<Pointer>();
    p->anchored = {-300, 20};
    Tween::AnchorPosX(p, 300.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Tween::AnchorPosY(p, 40.0f, 0.5f).SetEase(Ease::Linear);
    Seconds(0.5f);
    // x runs from -300 to 300 and is at 0 halfway; y has just finished its 0.5 s. One second later
    // x is at 0 again, now in the second loop, while y has stayed at 40.
    EXPECT_EQ(p->anchored, Vec2(0, 40));
    Seconds(1.0f);
    EXPECT_EQ(p->anchored, Vec2(0, 40));  // on the way back
    Tween::AnchorPos(p, {1, 2}, 0.25f);
    Seconds(0.25f);
    // The endless X tween is still running beside this one, so y alone is checked.
    EXPECT_EQ(p->anchored.y, 2.0f);
}

}  // namespace
