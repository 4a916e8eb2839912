#include "app/bot_tap.h"

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace uitest;

using BotTapTest = UiFixture;

// The bot's press is a real tap: it clicks only through the input, over the
// frames a finger takes, and never through something that covers the button.
TEST_F(BotTapTest, TapsAButtonThroughTheInputOnlyWhenItTakesThePressThere) {
    int clicks = 0;
    Button* button = ButtonAt("button", At({300, 400}, {200, 100}));
    button->onClick.Add([&] { ++clicks; });
    // A label on the button passes the press on to it.
    Element("label", At({100, 50}, {150, 50}), button->transform())->gameObject()->AddComponent<Text>();

    ASSERT_TRUE(TapButton(input, button));
    EXPECT_EQ(clicks, 0) << "a tap is input, seen by the frames that follow";
    w.Step();
    w.Step();
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    EXPECT_FALSE(TapButton(input, button));
    button->interactable = true;

    // Something drawn over the centre takes the press: no tap, no click.
    Image* cover = ImageAt("cover", At({300, 400}, {60, 60}));
    EXPECT_FALSE(TapButton(input, button));
    w.Step();
    w.Step();
    EXPECT_EQ(clicks, 1);

    cover->gameObject()->SetActive(false);
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(TapButton(input, button));
    EXPECT_FALSE(TapButton(input, nullptr));
}

}  // namespace
