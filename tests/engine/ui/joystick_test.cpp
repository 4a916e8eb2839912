#include "engine/ui/joystick.h"

#include "ui_fixture.h"

namespace {

using namespace uitest;

class JoystickTest : public UiFixture {
protected:
    JoystickTest() {
        // The whole screen takes presses; the base is 200 across, so the radius is 100.
        Image* area = ImageAt("area", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
        area->color = Color::Clear();
        // Off while it is put together, so its set-up sees its fields as content would give them.
        area->gameObject()->SetActive(false);
        stick = area->gameObject()->AddComponent<Joystick>();
        RectTransform* bg = Element("background", At({540, 960}, {200, 200}), area->transform());
        bg->gameObject()->AddComponent<Image>();
        RectTransform* knob =
            Element("handle", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {80, 80}}, bg->transform());
        stick->background = bg;
        stick->handle = knob;
        area->gameObject()->SetActive(true);
        w.Step();
    }
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, AppearsWhereThePressLandsAndClampsTheDirection) {
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());
    input.scripted().Press(300, 500);
    w.Step();
    EXPECT_TRUE(stick->background->gameObject()->activeInHierarchy());
    EXPECT_NEAR(stick->background->ScreenRect().center().x, 300, 1e-3f);
    EXPECT_NEAR(stick->background->ScreenRect().center().y, 500, 1e-3f);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));

    struct Case {
        Vec2 drag;  // pixels from the press
        Vec2 expected;
    };
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}},       {{0, -25}, {0, -0.25f}},
        {{300, 400}, {0.6f, 0.8f}},  // far out: the full length along the drag
        {{-1000, 0}, {-1, 0}},      {{0, 100}, {0, 1}},
    };
    for (const Case& c : cases) {
        input.scripted().Drag(Vec2(300, 500) + c.drag);
        w.Step();
        Vec2 d = stick->Direction();
        EXPECT_NEAR(d.x, c.expected.x, 1e-4f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(d.y, c.expected.y, 1e-4f) << c.drag.x << "," << c.drag.y;
        EXPECT_LE(glm::length(d), 1.0f + 1e-5f);
        EXPECT_EQ(stick->Horizontal(), d.x);
        EXPECT_EQ(stick->Vertical(), d.y);
        // The knob is drawn out along the direction, at most the radius.
        EXPECT_NEAR(stick->handle->anchoredPosition().x, c.expected.x * 100, 1e-2f);
    }

    input.scripted().Release();
    w.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());
    EXPECT_EQ(stick->handle->anchoredPosition(), Vec2(0, 0));
}

TEST_F(JoystickTest, RadiusIsInCanvasUnitsOnAnyScreen) {
    Screen::SetSize(540, 960);
    w.Step();
    input.scripted().Press(200, 200);
    w.Step();
    input.scripted().Drag(225, 200);  // 25 pixels are 50 canvas units here
    w.Step();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, DeadZoneReadsZeroAndSwitchingOffLetsGo) {
    stick->deadZone = 0.2f;
    input.scripted().Press(500, 500);
    w.Step();
    input.scripted().Drag(515, 500);
    w.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    input.scripted().Drag(560, 500);
    w.Step();
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
    stick->gameObject()->SetActive(false);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    stick->gameObject()->SetActive(true);
    input.scripted().Drag(600, 500);
    w.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));  // the old press does not come back
}

}  // namespace
