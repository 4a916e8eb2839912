#include "engine/ui/safe_area_inset.h"

#include "engine/input/screen.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

class SafeAreaInsetTest : public UiFixture {};

TEST_F(SafeAreaInsetTest, ATopAnchoredElementMovesDownByTheCoveredStripAndBack) {
    // A wallet-like element 80 canvas units under the top edge.
    RectTransform* bar = Element("bar", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -80}, {400, 100}});
    bar->gameObject()->AddComponent<SafeAreaInset>();
    w.Step();
    const Rect laidOut = bar->ScreenRect();

    // On a phone of twice the reference width the canvas is scaled by 2: 120 pixels are 60 units.
    Screen::SetSize(2160, 4680);
    Screen::SetSafeInsets(120, 60);
    w.Step();
    EXPECT_NEAR(bar->anchoredPosition().y, -80.0f - 60.0f, 1e-3f);
    EXPECT_NEAR(Screen::height() - bar->ScreenRect().max.y, (80.0f - 50.0f) * 2.0f + 120.0f, 1e-2f)
        << "its top edge the same distance under the strip as it was under the screen's top";

    Screen::SetSafeInsets(0, 0);
    Screen::SetSize(1080, 1920);
    w.Step();
    EXPECT_NEAR(bar->anchoredPosition().y, -80.0f, 1e-3f);
    EXPECT_NEAR(bar->ScreenRect().max.y, laidOut.max.y, 1e-2f);
}

}  // namespace
