/*
 * Checks how an element's anchors, pivot, anchored position and size become a rectangle in screen
 * pixels, and how changes made elsewhere are read back into the anchored position. The canvas
 * scale turns canvas units into pixels, and a layout pass, run by a frame or by
 * UI::UpdateLayout(), carries a new screen or canvas setting to the elements. The tests change the
 * screen, the canvas, the parent or the transform, then compare the rectangle and the anchored
 * position, as either can be wrong while the other is right. Copies and hit tests go through the
 * same mapping, the latter in reverse. Screen coordinates start at the bottom left, with y going
 * up.
 */
#include <functional>

#include "ui_fixture.h"

namespace {

using namespace uitest;

// The tolerance of 0.01 leaves room for expected values rounded to two decimals, such as 300.74.
void ExpectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, 0.01f) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, 0.01f) << what;
}

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, ScreenRectOfAnchoredElements) {
    struct Case {
        const char* name;
        int screenW, screenH;
        float match;
        Placement place;
        Rect expected;  // screen pixels
        // The default lets rows that use plain matching leave the mode out.
        ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
    };
    // The scale comes first, then the anchors. Height matched on 1080 x 2340: the scale is 2340 /
    // 1920 = 1.21875, so the right edge is 1080 - 20 x 1.21875 = 1055.625 and the width 300 x
    // 1.21875 = 365.625. On 1280 x 720 the two ratios are 1.185 and 0.375: Expand takes the
    // smaller, making the 960 bar 360 pixels wide, and Shrink the larger, making 1080 units fill
    // all 1280 pixels. Between stretched anchors the size is added to the span: -100 on 1080
    // leaves 980.
    const Case cases[] = {
        {"centre, reference screen",
         1080,
         1920,
         0,
         {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}},
         {{440, 910}, {640, 1010}}},
        {"centre, half-size screen scales down",
         540,
         960,
         0,
         {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}},
         {{220, 455}, {320, 505}}},
        {"top-right corner inset",
         1080,
         1920,
         0,
         {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {300, 80}},
         {{760, 1810}, {1060, 1890}}},
        {"top-right on a taller screen, width matched: follows the top",
         1080,
         2340,
         0,
         {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {300, 80}},
         {{760, 2230}, {1060, 2310}}},
        {"top-right on a taller screen, height matched: scaled by 2340/1920",
         1080,
         2340,
         1,
         {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {300, 80}},
         {{690, 2205.9375f}, {1055.625f, 2303.4375f}}},
        {"bottom strip stretched across",
         1080,
         1920,
         0,
         {{0, 0}, {1, 0}, {.5f, 0}, {0, 50}, {-100, 150}},
         {{50, 50}, {1030, 200}}},
        {"full stretch with insets on a small screen",
         720,
         1280,
         0,
         {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-60, -60}},
         {{20, 20}, {700, 1260}}},
        {"left edge, pivot at its left",
         1080,
         1920,
         0,
         {{0, .5f}, {0, .5f}, {0, .5f}, {40, 100}, {200, 50}},
         {{40, 1035}, {240, 1085}}},
        {"landscape, expanded: the height rules and the top bar keeps its portrait size",
         1280,
         720,
         0,
         {{.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -40}, {960, 160}},
         {{460, 645}, {820, 705}},
         ScreenMatchMode::Expand},
        {"tall phone, expanded: the width rules as when matched",
         1080,
         2340,
         0,
         {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {300, 80}},
         {{760, 2230}, {1060, 2310}},
         ScreenMatchMode::Expand},
        {"landscape, shrunk: the width rules",
         1280,
         720,
         0,
         {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {1080, 100}},
         {{0, 300.74f}, {1280, 419.26f}},
         ScreenMatchMode::Shrink},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.screenW, c.screenH);
        canvas->matchWidthOrHeight = c.match;
        canvas->screenMatchMode = c.mode;
        RectTransform* rt = Element(c.name, c.place);
        // Lays out at once, without a frame, so the rectangle reflects the screen and canvas
        // settings made just above.
        UI::UpdateLayout();
        ExpectRectNear(rt->ScreenRect(), c.expected, c.name);
        // The anchored position must read back as it was listed, whatever the scale; only the
        // rectangle depends on the screen.
        EXPECT_NEAR(rt->anchoredPosition().x, c.place.position.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt->anchoredPosition().y, c.place.position.y, 1e-3f) << c.name;
        Destroy(rt->gameObject());
        // The removal takes effect at the end of a frame, so this step clears the element before
        // the next case resizes the screen.
        w.Step();
    }
}

TEST_F(RectTransformTest, ChildAnchorsToItsParentsRectangle) {
    // A 400 x 200 panel in the top-left corner; a 50 x 50 badge on its right edge.
    RectTransform* panel = Element("panel", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {400, 200}});
    // The panel spans 10 to 410 across and 1710 to 1910 up, so the middle of its right edge, and
    // the badge's centre, is (410, 1810).
    RectTransform* badge = Element("badge", {{1, .5f}, {1, .5f}, {.5f, .5f}, {0, 0}, {50, 50}}, panel->transform());
    ExpectRectNear(badge->ScreenRect(), {{385, 1785}, {435, 1835}}, "badge");

    // Growing the panel keeps the badge on its right edge.
    panel->SetSizeDelta({600, 200});
    // No step runs after the resize: reading the child's rectangle must already take the parent's
    // new size into account.
    ExpectRectNear(badge->ScreenRect(), {{585, 1785}, {635, 1835}}, "badge after the panel grew");
    EXPECT_EQ(badge->anchoredPosition(), Vec2(0, 0));
}

TEST_F(RectTransformTest, KeepsItsAnchoredPositionWhenTheScreenChangesShape) {
    RectTransform* top = Element("top", {{.5f, 1}, {.5f, 1}, {.5f, .5f}, {0, -100}, {300, 100}});
    w.Step();
    EXPECT_NEAR(top->ScreenRect().center().y, 1820, 1e-3f);
    // The width is unchanged and so is the scale; only the top edge moves, taking the centre from
    // 1920 - 100 to 2340 - 100.
    Screen::SetSize(1080, 2340);
    w.Step();  // the layout pass of the frame follows the new shape
    EXPECT_NEAR(top->ScreenRect().center().y, 2240, 1e-3f);
    EXPECT_NEAR(top->ScreenRect().center().x, 540, 1e-3f);
    EXPECT_EQ(top->anchoredPosition(), Vec2(0, -100));
}

TEST_F(RectTransformTest, QuietFramesThenAChangeThatMovesRectanglesIsFollowed) {
    // After frames in which nothing moved, each change below must still reach
    // the element by the next frame's layout pass. Element: a 300 x 100 bar 100 units below the
    // top centre; child badge on the right edge of a 400 x 200 top-left panel.
    struct Case {
        const char* name;
        std::function<void(RectTransform* panel)> change;
        Vec2 barCentre, badgeCentre;  // screen pixels after the change
    };
    // In the first case the scale becomes 2: the bar's centre drops 200 pixels below the top, and
    // the badge sits at 2 x (10 + 400) = 820. In the last, only the panel's rectangle component is
    // destroyed; its object remains at the panel's pivot, (10, 1910), and the badge centres on
    // that point.
    const Case cases[] = {
        {"the canvas's reference resolution halves: twice the pixels per unit",
         [this](RectTransform*) {
             canvas->referenceResolution = {540, 960};
         },
         {540, 1720},
         {820, 1700}},
        {"the canvas is switched off, the screen grows, the canvas is on again",
         [this](RectTransform*) {
             canvasObject->SetActive(false);
             // The frames run while the canvas is off, so the resize passes it by and has to be
             // caught up with once it is on again.
             w.Step();
             Screen::SetSize(1080, 2340);
             w.Step();
             canvasObject->SetActive(true);
         },
         {540, 2240},
         {410, 2230}},
        {"the panel loses its rectangle: the badge anchors to the panel's point",
         [](RectTransform* panel) { Destroy(panel); },
         {540, 1820},
         {10, 1910}},
    };
    for (const Case& c : cases) {
        // Earlier cases leave the screen or the reference resolution changed, so both are put back
        // first.
        Screen::SetSize(1080, 1920);
        canvas->referenceResolution = {1080, 1920};
        RectTransform* bar = Element("bar", {{.5f, 1}, {.5f, 1}, {.5f, .5f}, {0, -100}, {300, 100}});
        RectTransform* panel = Element("panel", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {400, 200}});
        RectTransform* badge = Element("badge", {{1, .5f}, {1, .5f}, {.5f, .5f}, {0, 0}, {50, 50}}, panel->transform());
        // Kept apart because one case destroys the panel component, after which the object can no
        // longer be reached through it for the clean-up.
        GameObject* panelObject = panel->gameObject();
        // Several frames without a change let the layout settle, so the change that follows has to
        // be noticed by itself.
        w.Step(3);
        EXPECT_NEAR(badge->ScreenRect().center().x, 410, 1e-3f) << c.name;
        c.change(panel);
        w.Step(2);  // a removal lands at the end of a frame, the layout at the start of the next
        EXPECT_NEAR(bar->ScreenRect().center().x, c.barCentre.x, 1e-3f) << c.name;
        EXPECT_NEAR(bar->ScreenRect().center().y, c.barCentre.y, 1e-3f) << c.name;
        EXPECT_NEAR(badge->ScreenRect().center().x, c.badgeCentre.x, 1e-3f) << c.name;
        EXPECT_NEAR(badge->ScreenRect().center().y, c.badgeCentre.y, 1e-3f) << c.name;
        EXPECT_EQ(bar->anchoredPosition(), Vec2(0, -100)) << c.name;
        EXPECT_EQ(badge->anchoredPosition(), Vec2(0, 0)) << c.name;
        Destroy(bar->gameObject());
        Destroy(panelObject);
        w.Step();
    }
}

TEST_F(RectTransformTest, MovingTheTransformIsReadBackAsAnchoredPositionAndKeptOnResize) {
    RectTransform* top = Element("top", {{.5f, 1}, {.5f, 1}, {.5f, .5f}, {0, -100}, {300, 100}});
    // A tween moves the element by its transform, in canvas units.
    Vec3 local = top->transform()->localPosition();
    // Moving by (30, -50) from an anchored (0, -100) must read back as (30, -150).
    top->transform()->SetLocalPosition(local + Vec3(30, -50, 0));
    EXPECT_EQ(top->anchoredPosition(), Vec2(30, -150));
    Screen::SetSize(1080, 2340);
    w.Step();
    EXPECT_EQ(top->anchoredPosition(), Vec2(30, -150));
    // Had the move not been taken into the anchored position, the layout pass would have put the
    // centre back at 2340 - 100.
    EXPECT_NEAR(top->ScreenRect().center().y, 2340 - 150, 1e-3f);
}

TEST_F(RectTransformTest, WorldPositionIsTheScreenPosition) {
    // Game code places labels at a camera's screen projection by world position.
    Screen::SetSize(540, 960);
    RectTransform* label = Element("label", {{0, 0}, {0, 0}, {.5f, .5f}, {0, 0}, {100, 40}});
    w.Step();
    // A world position is in pixels, whereas the anchored position and size are in canvas units.
    label->transform()->SetPosition({200, 300, 0});
    EXPECT_NEAR(label->ScreenRect().center().x, 200, 1e-3f);
    EXPECT_NEAR(label->ScreenRect().center().y, 300, 1e-3f);
    // Half-size screen: 100 canvas units are 50 pixels, and 200 px is 400 units from the corner.
    EXPECT_NEAR(label->ScreenRect().width(), 50, 1e-3f);
    EXPECT_NEAR(label->anchoredPosition().x, 400, 1e-3f);
}

TEST_F(RectTransformTest, ReparentingWithWorldPositionStaysKeepsTheScreenPlace) {
    RectTransform* left = Element("left", {{0, .5f}, {0, .5f}, {0, .5f}, {0, 0}, {300, 300}});
    RectTransform* right = Element("right", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 200}});
    RectTransform* icon = Element("icon", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {40, 40}}, left->transform());
    Rect before = icon->ScreenRect();
    // The icon's centre is at (160, 980) and the new parent's at (980, 100), so keeping its place
    // means an anchored x of 160 - 980 = -820.
    icon->transform()->SetParent(right->transform(), true);
    // The layout pass would move the icon if its anchored position still referred to the old
    // parent.
    w.Step();
    ExpectRectNear(icon->ScreenRect(), before, "icon after re-parenting");
    // Its anchored position is now measured against the new parent's centre.
    EXPECT_NEAR(icon->anchoredPosition().x, (150 + 10) - (1080 - 100), 1e-3f);
}

TEST_F(RectTransformTest, CopiesKeepTheLiveAnchoredPosition) {
    RectTransform* panel = Element("panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {500, 500}});
    RectTransform* icon = Element("icon", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40}}, panel->transform());
    // The listed (-10, -10) becomes a live (-15, -17), and the copies have to take the live one.
    icon->transform()->SetLocalPosition(icon->transform()->localPosition() + Vec3(-5, -7, 0));  // moved by a tween
    RectTransform* other = Element("other", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {300, 300}});

    GameObject* here = Instantiate(*icon->gameObject(), panel->transform());
    GameObject* there = Instantiate(*icon->gameObject(), other->transform());
    auto* a = here->GetComponent<RectTransform>();
    auto* b = there->GetComponent<RectTransform>();
    EXPECT_EQ(a->anchoredPosition(), Vec2(-15, -17));
    ExpectRectNear(a->ScreenRect(), icon->ScreenRect(), "copy under the same parent");
    // Under another parent it takes the same place against that parent's corner.
    EXPECT_EQ(b->anchoredPosition(), Vec2(-15, -17));
    // The other parent's top-right corner is the screen's, so the copy's own corner lands at (1080
    // - 15, 1920 - 17), and its left and bottom edges 40 further in.
    ExpectRectNear(b->ScreenRect(), {{1080 - 55, 1920 - 57}, {1080 - 15, 1920 - 17}}, "copy under the other parent");
}

TEST_F(RectTransformTest, CopyOfATemplateTakesItsListedPlace) {
    // The template stands outside any canvas, so its place can only be worked out once the copy
    // has the canvas as its parent.
    GameObject* tpl = w.engine().templates().CreateGameObject("coin");
    auto* rt = tpl->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({120, 80});
    GameObject* copy = Instantiate(*tpl, canvasObject->transform());
    auto* c = copy->GetComponent<RectTransform>();
    EXPECT_EQ(c->anchoredPosition(), Vec2(120, 80));
    EXPECT_NEAR(c->ScreenRect().center().x, 120, 1e-3f);
}

TEST_F(RectTransformTest, PlacedByPositionBeforeItsSetUpKeepsThatPlace) {
    // A label copied switched off, put where a camera sees a hit, then switched on.
    GameObject* tpl = w.engine().templates().CreateGameObject("damage");
    // Off before the copy is made, so the copy starts switched off too and its position can be set
    // ahead of its set-up.
    tpl->SetActive(false);
    tpl->AddComponent<RectTransform>()->SetAnchoredPosition({5, 5});
    GameObject* label = Instantiate(*tpl, canvasObject->transform());
    label->transform()->SetPosition({200, 300, 0});
    // Set-up happens on switching on; it has to keep (200, 300) and not fall back to the listed
    // (5, 5), which would put the label near the middle of the screen.
    label->SetActive(true);
    w.Step();
    EXPECT_NEAR(label->GetComponent<RectTransform>()->ScreenRect().center().x, 200, 1e-3f);
    EXPECT_NEAR(label->GetComponent<RectTransform>()->ScreenRect().center().y, 300, 1e-3f);

    // Left alone, the same copy takes its listed place.
    GameObject* plain = Instantiate(*tpl, canvasObject->transform());
    plain->SetActive(true);
    EXPECT_EQ(plain->GetComponent<RectTransform>()->anchoredPosition(), Vec2(5, 5));
    // The default anchors are at the parent's centre, hence 540 + 5.
    EXPECT_NEAR(plain->GetComponent<RectTransform>()->ScreenRect().center().x, 545, 1e-3f);
}

TEST_F(RectTransformTest, CopyWithWorldPositionStaysKeepsItsScreenPlace) {
    RectTransform* icon = Element("icon", {{0, 0}, {0, 0}, {.5f, .5f}, {300, 400}, {40, 40}});
    RectTransform* corner = Element("corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {300, 300}});
    // The last argument keeps the place on the screen, where the calls without it keep the
    // anchored position against the new parent.
    GameObject* copy = Instantiate(*icon->gameObject(), corner->transform(), true);
    ExpectRectNear(copy->GetComponent<RectTransform>()->ScreenRect(), icon->ScreenRect(), "copy");
}

TEST_F(RectTransformTest, ScaledAndTurnedElementsAreHitWhereTheyAreDrawn) {
    RectTransform* r = Element("r", {{0, 0}, {0, 0}, {.5f, .5f}, {500, 500}, {200, 100}});
    EXPECT_TRUE(r->ContainsScreenPoint({590, 500}));
    // The point 90 to the right of the pivot was within the half-width of 100; after the turn the
    // half-width is 50, so it falls outside and the point 90 above falls inside.
    r->transform()->SetLocalEulerAngles({0, 0, 90});  // now 100 wide, 200 tall
    EXPECT_FALSE(r->ContainsScreenPoint({590, 500}));
    EXPECT_TRUE(r->ContainsScreenPoint({500, 590}));
    r->transform()->SetLocalScale({0, 0, 0});  // popped away
    EXPECT_FALSE(r->ContainsScreenPoint({500, 500}));
    Vec2 local;
    // With a scale of zero there is no way back from screen to local coordinates, so the call must
    // report failure, even for the pivot itself.
    EXPECT_FALSE(r->ScreenPointToLocal({500, 500}, local));
}

TEST_F(RectTransformTest, ScreenPointToLocalUndoesScaleAndPlacement) {
    Screen::SetSize(540, 960);
    w.Step();
    RectTransform* r = Element("r", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {50, 50}});
    Vec2 local;
    // An ASSERT, since the local point means nothing if the conversion fails.
    ASSERT_TRUE(r->ScreenPointToLocal({60, 110}, local));
    // 60 px is 120 canvas units: 20 right of the element's pivot; 110 px is 220 units.
    EXPECT_NEAR(local.x, 20, 1e-3f);
    EXPECT_NEAR(local.y, 20, 1e-3f);
}

}  // namespace
