/*
 * Checks a button that starts off to one side, slides in and out on request and locks itself after
 * a press. The first world step fixes both ends of the slide, the placed position as startPos and
 * the shifted one as hidePos, so every test sets the button up, steps once and only then calls
 * Show or Hide. The later of two slides must win, even if the earlier one would have run longer.
 */
#include "game/ui/moving_button.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"

using namespace engine;

namespace {

struct ButtonScene {
    TestWorld w;
    // Has to exist while the world steps, as it is what drives the slides.
    TweenManager tweens;
    MovingButton* moving = nullptr;
    Button* button = nullptr;

    ButtonScene(MovingDirection direction, bool needShow) {
        GameObject* parent = w.Create("Panel");
        GameObject* go = w.Create("Claim", parent->transform());
        go->transform()->SetLocalPosition({10, -500, 0});
        button = go->AddComponent<Button>();
        moving = go->AddComponent<MovingButton>();
        // Direction and needShow are set before the first step, in which the component reads them.
        moving->movingDirection = direction;
        moving->needShow = needShow;
    }
    Vec3 at() const { return moving->transform()->localPosition(); }
};

TEST(MovingButtonTest, StartsHiddenOffItsSideAndSlidesInWhenAsked) {
    struct Case {
        MovingDirection direction;
        Vec3 hidden;
    };
    // From (10, -500) the button hides 400 units to the right, left or up, but 700 down: -500 -
    // 700 = -1200.
    const Case cases[] = {
        {MovingDirection::Right, {410, -500, 0}},
        {MovingDirection::Left, {-390, -500, 0}},
        {MovingDirection::Up, {10, -100, 0}},
        {MovingDirection::Down, {10, -1200, 0}},
    };
    for (const Case& c : cases) {
        for (bool needShow : {false, true}) {
            ButtonScene s(c.direction, needShow);
            s.w.Step();
            EXPECT_EQ(s.moving->startPos, Vec3(10, -500, 0));
            EXPECT_EQ(s.moving->hidePos, c.hidden);
            // Long enough for the slide that needShow starts by itself; without it the button must
            // still be hidden.
            s.w.StepSeconds(0.6f);
            EXPECT_EQ(s.at(), needShow ? Vec3(10, -500, 0) : c.hidden)
                << static_cast<int>(c.direction) << (needShow ? " shown" : " hidden");
        }
    }
}

TEST(MovingButtonTest, ShowAndHideReplaceEachOther) {
    ButtonScene s(MovingDirection::Down, false);
    s.w.Step();
    s.moving->Show(1.0f, 0.5f, Ease::Linear);
    s.w.StepSeconds(0.4f);
    EXPECT_EQ(s.at(), s.moving->hidePos) << "waiting out its delay";
    s.w.StepSeconds(0.6f);
    // 1.0 s after the call, less the 0.5 s delay, is half of the 1 s slide: -1200 + 350 = -850.
    // The 15 units allow for about 0.02 s of travel at 700 units a second.
    EXPECT_NEAR(s.at().y, -1200.0f + 700.0f * 0.5f, 15.0f);
    s.moving->Hide(0.5f, 0.0f, Ease::Linear);  // stops the show where it is
    s.w.StepSeconds(0.6f);
    EXPECT_EQ(s.at(), s.moving->hidePos);
}

TEST(MovingButtonTest, AQuickSlideStopsALongerOneStillUnderWay) {
    // The second slide ends long before the first would: the first must not take the button back.
    for (bool showFirst : {true, false}) {
        ButtonScene s(MovingDirection::Down, false);
        s.w.Step();
        // A hide needs a button that is in view, so it is put there directly instead of by a slide
        // that would take part in the test.
        if (!showFirst) s.moving->transform()->SetLocalPosition(s.moving->startPos);
        if (showFirst) s.moving->Show(2.0f, 0.0f, Ease::Linear);
        else s.moving->Hide(2.0f, 0.0f, Ease::Linear);
        s.w.StepSeconds(0.3f);
        if (showFirst) s.moving->Hide(0.2f, 0.0f, Ease::Linear);
        else s.moving->Show(0.2f, 0.0f, Ease::Linear);
        // Runs to 2.3 s in all, past the 2 s at which the first slide would have ended.
        s.w.StepSeconds(2.0f);
        EXPECT_EQ(s.at(), showFirst ? s.moving->hidePos : s.moving->startPos)
            << (showFirst ? "hide after show" : "show after hide");
    }
}

TEST(MovingButtonTest, ACallbackRunsOnceAndThenTheButtonIsUnpressable) {
    ButtonScene s(MovingDirection::Down, true);
    s.w.Step();
    int first = 0, second = 0;
    bool pressableInCallback = false;
    s.moving->SetCallBack([&] {
        ++first;
        // Read inside the callback, because after Click returns the button is already locked.
        pressableInCallback = s.button->interactable;
    });
    s.moving->SetCallBack([&] { ++second; });  // each call adds another action
    s.button->Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(pressableInCallback) << "the callback runs before the button is locked";
    EXPECT_FALSE(s.button->interactable);
    s.button->Click();
    EXPECT_EQ(first, 1);
}

}  // namespace
