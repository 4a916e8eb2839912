/*
 * Checks the geometry of filled images, the measuring of text, and the registering and copying of
 * UI components. The fill test turns each table row into an image, asks for its fan of points and
 * compares area, end point and bounds. The text test swaps the measure function shared by all
 * texts and removes it again before it ends. The copy test sets many fields, instantiates the
 * object and reads them back, including references that must lead into the copy.
 */
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/world_text.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

// Splits the fan into triangles that share its first point and adds up their areas, each half the
// absolute cross product of two sides. For (0, 0), (200, 0), (200, 100) that is 0.5 * |200 * 100 -
// 0 * 200| = 10000. The absolute value makes the direction of the points irrelevant, and triangles
// that overlap would count twice and show as too large an area.
float FanArea(const std::vector<Vec2>& fan) {
    float area = 0;
    // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round for an empty
    // fan. With fewer than three points the loop does not run and the area is 0.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += 0.5f * std::fabs(a.x * b.y - a.y * b.x);
    }
    return area;
}

TEST(ImageFill, FanCoversTheFilledShare) {
    const Rect r{{0, 0}, {200, 100}};
    // One row is one set of fill settings with the result expected from it. The area is the amount
    // times 20000, with amounts above one counting as one.
    struct Case {
        const char* name;
        FillMethod method;
        // The meaning depends on the method: in these rows 0 and 1 are left and right for a
        // horizontal fill, and 1 is the top for a vertical one. For a radial fill 0 is the bottom,
        // 2 the top and 3 the left.
        int origin;
        bool clockwise;
        float amount;
        float area;      // of the 200 x 100 rectangle
        // y grows upward, so the top edge is y = 100. Comparing this point catches a fill of the
        // right size on the wrong side.
        Vec2 lastPoint;  // where the filled part ends
    };
    // The radial sweep is stretched to the rectangle. An eighth from the top ends at the corner
    // (200, 100), where a true 45 degree line from the centre would meet the edge at (150, 100).
    // The triangle (100, 50), (100, 100), (200, 100) has area 2500, exactly an eighth of the
    // whole, so equal amounts cover equal areas here.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.25f, 5000, {0, 100}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, 5000, {150, 100}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.4f, 8000, {0, 100}},
        {"amount above one is all", FillMethod::Horizontal, 0, true, 1.5f, 20000, {0, 100}},
        {"radial half from the top, clockwise: the right half", FillMethod::Radial360, 2, true, 0.5f, 10000, {100, 0}},
        {"radial eighth from the top, clockwise: to the top-right corner",
         FillMethod::Radial360,
         2,
         true,
         0.125f,
         2500,
         {200, 100}},
        {"radial quarter from the bottom, counter-clockwise: to the right",
         FillMethod::Radial360,
         0,
         false,
         0.25f,
         5000,
         {200, 50}},
        {"radial quarter from the bottom, clockwise: to the left",
         FillMethod::Radial360,
         0,
         true,
         0.25f,
         5000,
         {0, 50}},
        {"radial full turn", FillMethod::Radial360, 3, true, 1.0f, 20000, {0, 50}},
    };
    for (const Case& c : cases) {
        Image image;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        std::vector<Vec2> fan = image.FillFan(r);
        // Stops the test here because back() on an empty vector below would be undefined.
        ASSERT_GE(fan.size(), 3u) << c.name;
        EXPECT_NEAR(FanArea(fan), c.area, 0.5f) << c.name;
        EXPECT_NEAR(fan.back().x, c.lastPoint.x, 1e-2f) << c.name;
        EXPECT_NEAR(fan.back().y, c.lastPoint.y, 1e-2f) << c.name;
        // Area and end point could both match while some point lies outside the rectangle, so each
        // one is checked, with a small margin for rounding.
        for (const Vec2& p : fan) EXPECT_TRUE(Rect({{-1e-3f, -1e-3f}, {200.001f, 100.001f}}).Contains(p)) << c.name;
    }
    Image empty;
    empty.fillAmount = 0;
    EXPECT_TRUE(empty.FillFan(r).empty());
    // The setter limits what it stores. The table row with 1.5 writes the field directly instead,
    // so there FillFan itself has to limit the amount.
    empty.SetFillAmount(-3);
    EXPECT_EQ(empty.fillAmount, 0.0f);
}

TEST(TextMeasure, PreferredWidthUsesTheInstalledMeasureAndSkipsTags) {
    Text t;
    t.fontSize = 40;
    t.text = "<color=#ffcc00>12</color>\n<b>3</b>";
    // Fallback: characters times 0.6 of the size; the widest line wins.
    EXPECT_FLOAT_EQ(t.preferredWidth(), 2 * 40 * 0.6f);
    std::vector<std::string> measured;
    Text::SetMeasureFunction([&](std::string_view line, float size, const std::string&) {
        measured.emplace_back(line);
        return static_cast<float>(line.size()) * size;
    });
    // The installed function gives the length times the size, so "12" gives 2 * 40 = 80. The
    // recorded lines show that it is called once for each line and gets them without tags.
    EXPECT_FLOAT_EQ(t.preferredWidth(), 80);
    EXPECT_EQ(measured, (std::vector<std::string>{"12", "3"}));
    t.richText = false;  // tags are text then
    // The tagged first line is now 25 characters long and gives 1000, against 8 characters for the
    // second.
    EXPECT_FLOAT_EQ(t.preferredWidth(), std::string("<color=#ffcc00>12</color>").size() * 40.0f);
    // The function is shared and holds a reference to the local vector, so it must be removed
    // before the test returns; a later measurement would otherwise write to a vector that is gone.
    Text::SetMeasureFunction(nullptr);
    // Known tags are removed, while a lone "<" and a tag with an unknown name stay as text.
    EXPECT_EQ(Text::StripRichText("a < b <size=30>c</size> <unknown>"), "a < b c <unknown>");
    EXPECT_FLOAT_EQ(Text::FallbackWidth("\xc3\xa9t\xc3\xa9", 10), 3 * 10 * 0.6f);  // three characters, five bytes
}

using UiTypesTest = UiFixture;

TEST_F(UiTypesTest, EveryTypeIsRegisteredByName) {
    for (const char* name : {"Canvas", "RectTransform", "Image", "Text", "Button", "WorldText", "Joystick"}) {
        const TypeInfo* t = TypeRegistry::Find(name);
        // An assertion rather than an expectation, since the pointer is used on the next line. The
        // entry must also hold a create function, not just a name.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->create) << name;
    }
}

// Sets fields on a small tree of components, copies it and compares field by field. A field added
// to one of these components needs a line in both halves, or its loss in a copy goes unnoticed
// here.
TEST_F(UiTypesTest, CopiesCarryEveryListedField) {
    GameObject* src = w.Create("element", canvasObject->transform());
    auto* rt = src->AddComponent<RectTransform>();
    rt->SetAnchors({0.1f, 0.2f}, {0.3f, 0.4f});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({11, 12});
    rt->SetAnchoredPosition({13, 14});
    auto* img = src->AddComponent<Image>();
    img->color = Color(0.1f, 0.2f, 0.3f, 0.4f);
    img->sprite = "coin";
    img->fillAmount = 0.3f;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillClockwise = false;
    img->preserveAspect = true;
    img->raycastTarget = false;
    auto* button = src->AddComponent<Button>();
    button->interactable = false;
    button->normalColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->pressedColor = Color(0.4f, 0.4f, 0.4f, 1);
    button->disabledColor = Color(0.3f, 0.3f, 0.3f, 1);
    GameObject* labelObject = w.Create("label", src->transform());
    labelObject->AddComponent<RectTransform>();
    auto* text = labelObject->AddComponent<Text>();
    text->text = "42";
    text->color = Color::Red();
    text->fontSize = 64;
    text->alignment = TextAlignment::LowerRight;
    text->richText = false;
    text->font = "bold";
    text->raycastTarget = false;
    // The label is on a child object, so this reference crosses objects inside the copied tree.
    // The joystick's background below refers to a component on the same object.
    button->targetGraphic = text;
    auto* wt = src->AddComponent<WorldText>();
    wt->text = "8";
    wt->color = Color::Green();
    wt->fontSize = 2;
    wt->alignment = TextAlignment::UpperLeft;
    wt->faceCamera = true;
    wt->font = "x";
    auto* stick = src->AddComponent<Joystick>();
    stick->background = rt;
    stick->joystickType = JoystickType::Fixed;
    stick->handleRange = 0.5f;
    stick->deadZone = 0.1f;
    stick->radius = 70;
    // These settings belong to the canvas object, which the first copy does not include; they are
    // checked by copying the canvas itself at the end.
    canvas->referenceResolution = {720, 1280};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 3;

    GameObject* copy = Instantiate(*src, canvasObject->transform());
    auto* crt = copy->GetComponent<RectTransform>();
    EXPECT_EQ(crt->anchorMin(), Vec2(0.1f, 0.2f));
    EXPECT_EQ(crt->anchorMax(), Vec2(0.3f, 0.4f));
    EXPECT_EQ(crt->pivot(), Vec2(0, 1));
    EXPECT_EQ(crt->sizeDelta(), Vec2(11, 12));
    EXPECT_EQ(crt->anchoredPosition(), Vec2(13, 14));
    auto* ci = copy->GetComponent<Image>();
    EXPECT_EQ(ci->color, img->color);
    EXPECT_EQ(ci->sprite, "coin");
    // Exact equality is right for floats here because a copy carries the value over without
    // calculating with it.
    EXPECT_EQ(ci->fillAmount, 0.3f);
    EXPECT_EQ(ci->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(ci->fillOrigin, 2);
    EXPECT_FALSE(ci->fillClockwise);
    EXPECT_TRUE(ci->preserveAspect);
    EXPECT_FALSE(ci->raycastTarget);
    auto* cb = copy->GetComponent<Button>();
    EXPECT_FALSE(cb->interactable);
    EXPECT_EQ(cb->normalColor, button->normalColor);
    EXPECT_EQ(cb->pressedColor, button->pressedColor);
    EXPECT_EQ(cb->disabledColor, button->disabledColor);
    // The label is the only child given to the source, so it is the copy's first child.
    auto* ct = copy->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
    EXPECT_EQ(cb->targetGraphic.Get(), ct);  // points at the copy's own label
    EXPECT_EQ(ct->text, "42");
    EXPECT_EQ(ct->color, Color::Red());
    EXPECT_EQ(ct->fontSize, 64);
    EXPECT_EQ(ct->alignment, TextAlignment::LowerRight);
    EXPECT_FALSE(ct->richText);
    EXPECT_EQ(ct->font, "bold");
    EXPECT_FALSE(ct->raycastTarget);
    auto* cw = copy->GetComponent<WorldText>();
    EXPECT_EQ(cw->text, "8");
    EXPECT_EQ(cw->color, Color::Green());
    EXPECT_EQ(cw->fontSize, 2);
    EXPECT_EQ(cw->alignment, TextAlignment::UpperLeft);
    EXPECT_TRUE(cw->faceCamera);
    EXPECT_EQ(cw->font, "x");
    auto* cj = copy->GetComponent<Joystick>();
    // Must be the copy's own rect; a reference carried over unchanged would leave the copied
    // joystick tied to the source element.
    EXPECT_EQ(cj->background.Get(), crt);
    EXPECT_EQ(cj->joystickType, JoystickType::Fixed);
    EXPECT_EQ(cj->handleRange, 0.5f);
    EXPECT_EQ(cj->deadZone, 0.1f);
    EXPECT_EQ(cj->radius, 70);

    // The canvas now has the source and its first copy beneath it, but just its own component's
    // fields are compared.
    GameObject* canvasCopy = Instantiate(*canvasObject);
    auto* cc = canvasCopy->GetComponent<Canvas>();
    EXPECT_EQ(cc->referenceResolution, Vec2(720, 1280));
    EXPECT_EQ(cc->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(cc->sortingOrder, 3);
}

}  // namespace
