// What the UI pass draws, checked without pixels: text placement and widths,
// image fills and shapes, button tints, canvas order, and world labels landing
// where the camera projects them and where the UI's hit query finds them.
#include "engine/render/gl/ui_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/render_types.h"
#include "engine/render/scene/render_world.h"
#include "engine/testing/test_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "tests/support/game_font.h"

using namespace engine;

namespace {

// Loads the font on the first call and holds it in a static until the program exits, so the
// pointers given to the painter and to InstallTextMeasure outlive each fixture that passes them
// on.
const Font& TheFont() {
    static std::unique_ptr<Font> font = Font::Load(GameFontPath());
    return *font;
}

// Sums the triangles of either the glyph runs or the shape runs, picked by the flag. Runs index
// straight into the vertices, three to a triangle, so a run's count must be a multiple of three.
// The absolute value makes winding irrelevant, and pieces that overlap count twice, so the sum
// equals the visible area only where pieces do not overlap.
float TriangleArea(const UiMesh& m, bool glyphs) {
    float area = 0;
    for (const UiMesh::Run& r : m.runs) {
        if (r.glyphs != glyphs) continue;
        for (std::size_t i = r.first; i < r.first + r.count; i += 3) {
            const Vec2 a = m.vertices[i].position, b = m.vertices[i + 1].position, c = m.vertices[i + 2].position;
            area += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        }
    }
    return area;
}

// Fixture with one canvas in a fresh world. Tests add elements to it through Element or TextAt,
// then paint into their own UiMesh and examine the vertices. The raw pointers refer to objects
// made in w, so they are valid only while w lives.
class UiPainterTest : public ::testing::Test {
protected:
    // The world's screen is 1080 x 1920: the canvas scale is 1.
    UiPainterTest() : painter(&TheFont()) {
        canvasObject = w.Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        // Makes Text::preferredWidth measure with the same font the painter draws with; the width
        // comparisons below rely on the two agreeing.
        UiPainter::InstallTextMeasure(&TheFont());
    }

    // Centred on a canvas point, anchored bottom-left.
    RectTransform* Element(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        // Without a parent the element goes directly under the canvas. Both anchors sit on one
        // point, so the size delta is the element's whole size and does not stretch with the
        // parent.
        GameObject* go = w.Create(name, parent ? parent : canvasObject->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    Text* TextAt(Vec2 centre, Vec2 size, const std::string& s, float fontSize, TextAlignment a) {
        auto* t = Element("text", centre, size)->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        t->alignment = a;
        return t;
    }

    // The order of these members matters: input is bound from w.input(), so w must be built first,
    // and since members are destroyed in reverse, the painter and the reference go before the
    // world does.
    TestWorld w;
    InputSystem& input = w.input();
    UiPainter painter;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// Places each string in the same 600 x 400 rectangle and checks the laid-out box three ways: its
// width against the font, its width against what a Text component reports, and its position
// against the alignment.
TEST_F(UiPainterTest, PlacedTextIsAsWideAsMeasuredAndSitsWhereItsAlignmentSays) {
    const Rect rect{{100, 200}, {700, 400}};
    struct Case {
        const char* text;
        float size;
        TextAlignment align;
    };
    const Case cases[] = {
        {"LEVEL 12", 80, TextAlignment::UpperLeft},      {"1250", 56, TextAlignment::MiddleCenter},
        {"x2 Fire Rate", 40, TextAlignment::LowerRight}, {"Wide\nand tall", 60, TextAlignment::MiddleLeft},
        {"AVA", 90, TextAlignment::UpperRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PlacedText p = painter.PlaceText(c.text, true, c.size, c.align, rect, Color::White());
        const float measured = TheFont().MeasureWidth(c.text, c.size);
        EXPECT_NEAR(p.box.width(), measured, 0.01f);
        Text t;
        t.text = c.text;
        t.fontSize = c.size;
        EXPECT_NEAR(t.preferredWidth(), measured, 0.01f) << "the UI measures with the font it is drawn in";
        // Relies on TextAlignment counting row by row from UpperLeft as 0, three to a row.
        // MiddleCenter is then 4, giving column 1 and row 1, and LowerRight is 8, giving column 2
        // and row 2. Reordering the enum would break this lookup.
        const int column = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
        // Each entry is the gap between the box and the rectangle for one column or row; only the
        // entry picked by the alignment has to be zero. Screen y grows upwards, which is why the
        // upper row compares max.y and the lower row min.y.
        const float x[] = {p.box.min.x - rect.min.x, p.box.center().x - rect.center().x, p.box.max.x - rect.max.x};
        const float y[] = {p.box.max.y - rect.max.y, p.box.center().y - rect.center().y, p.box.min.y - rect.min.y};
        EXPECT_NEAR(x[column], 0, 0.01f) << "horizontal alignment";
        EXPECT_NEAR(y[row], 0, 0.01f) << "vertical alignment";
        // Every glyph's ink lies within the laid-out box (plus the distance field's margin).
        const float margin = c.size * 0.2f;
        for (const auto& g : p.glyphs) {
            EXPECT_GE(g.quad.min.x, p.box.min.x - margin);
            EXPECT_LE(g.quad.max.x, p.box.max.x + margin);
        }
    }
}

// The base colour has an alpha of 0.5 so the test can tell a tag that replaces only the red, green
// and blue from one that replaces the whole colour.
TEST_F(UiPainterTest, RichTextColoursItsRunsAndKeepsTheWidthOfThePlainText) {
    const Color base{0.2f, 0.3f, 0.4f, 0.5f};
    const PlacedText rich = painter.PlaceText("<color=#ff0000>AB</color><size=200%>C</size>D<b>E</b>", true, 50,
                                              TextAlignment::UpperLeft, Rect{}, base);
    // Only the letters A, B, C, D and E become glyphs, so indices 0 and 1 are the coloured run, 2
    // is the enlarged C, and 3 and 4 are D and E.
    ASSERT_EQ(rich.glyphs.size(), 5u);
    EXPECT_EQ(rich.glyphs[0].color, Color(1, 0, 0, base.a)) << "a tag's colour keeps the text's fade";
    EXPECT_EQ(rich.glyphs[1].color, Color(1, 0, 0, base.a));
    EXPECT_EQ(rich.glyphs[2].color, base);
    EXPECT_EQ(rich.glyphs[4].color, base) << "<b> is dropped, not shown";
    const Font& f = TheFont();
    // 200% of size 50 is 100, so C is measured at 100 and the rest at 50. D and E are measured
    // together: the dropped tag between them must not add any width.
    EXPECT_NEAR(rich.box.width(), f.MeasureWidth("AB", 50) + f.MeasureWidth("C", 100) + f.MeasureWidth("DE", 50),
                0.01f);
    // Twice the font size would give about twice the height, but C and D are different letters
    // with different quads, so only a factor of 1.6 is demanded.
    EXPECT_GT(rich.glyphs[2].quad.max.y - rich.glyphs[2].quad.min.y,
              1.6f * (rich.glyphs[3].quad.max.y - rich.glyphs[3].quad.min.y))
        << "the sized run is drawn larger";

    // An unrecognised tag has to be laid out letter for letter, so its width is that of the whole
    // string with both its tags, even though rich text is on.
    const PlacedText shown = painter.PlaceText("<blink>1</blink>", true, 50, TextAlignment::UpperLeft, Rect{}, base);
    EXPECT_NEAR(shown.box.width(), f.MeasureWidth("<blink>1</blink>", 50), 0.01f) << "unknown tags are text";
    const PlacedText raw = painter.PlaceText("<b>1</b>", false, 50, TextAlignment::UpperLeft, Rect{}, base);
    EXPECT_NEAR(raw.box.width(), f.MeasureWidth("<b>1</b>", 50), 0.01f) << "without rich text every tag is text";
}

TEST_F(UiPainterTest, CanvasTextIsDrawnAtTheScreenScaleInsideItsElement) {
    Screen::SetSize(540, 960);  // half the reference: half the pixels per unit
    // At 540 pixels wide the canvas scale is 540 / 1080 = 0.5. The 800 unit element becomes 400
    // pixels wide and its centre lands at pixel (270, 480).
    Text* t = TextAt({540, 960}, {800, 200}, "1250", 100, TextAlignment::MiddleCenter);
    t->color = Color(1, 1, 0, 1);
    UiMesh m;
    painter.PaintCanvases(m);
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(painter.stats().texts, 1);
    const Rect ink = m.Bounds();
    const Rect element = t->rectTransform()->ScreenRect();
    EXPECT_NEAR(element.width(), 400, 0.01f);
    EXPECT_TRUE(element.Contains(ink.min) && element.Contains(ink.max));
    EXPECT_NEAR(ink.center().x, element.center().x, 4.0f);
    // The glyph boxes overhang the advance a little; the width is half the canvas-unit one.
    EXPECT_NEAR(ink.width(), t->preferredWidth() * 0.5f, 12.0f);
    // Checks each vertex, not just the first, so a single glyph in another colour fails the test.
    for (const UiMeshVertex& v : m.vertices) EXPECT_EQ(v.color, Vec4(1, 1, 0, 1));
}

// Checks fills by area instead of by vertices, so the way a shape is cut into triangles may change
// freely as long as it covers the right share and stays inside the element.
TEST_F(UiPainterTest, ImagesCoverTheirFilledShareInTheirShape) {
    struct Case {
        const char* name;
        const char* sprite;
        FillMethod method;
        int origin;
        float amount;
        float area;  // of a 400 x 200 element
        float tolerance;
        bool square = false;  // preserveAspect
    };
    const float pi = 3.14159265f;
    // The areas follow from the 400 x 200 element. A stretched circle is an ellipse with half-axes
    // 200 and 100, about 62832; it is drawn with straight edges, hence the wider tolerance.
    // Corners of radius 44 remove (4 - pi) * 44 * 44, about 1662, from 80000. The icon covers 2 *
    // (0.0672 + 0.0128) = 0.16 of its 200 x 200 square, which is 6400.
    const Case cases[] = {
        {"plain block, full", "", FillMethod::Horizontal, 0, 1.0f, 80000, 1},
        {"plain block, horizontal 30%", "", FillMethod::Horizontal, 0, 0.3f, 24000, 1},
        {"plain block, vertical 70% from the top", "", FillMethod::Vertical, 1, 0.7f, 56000, 1},
        {"plain block, radial quarter", "", FillMethod::Radial360, 2, 0.25f, 20000, 1},
        {"circle, full", "Circle", FillMethod::Horizontal, 0, 1.0f, pi * 200 * 100, 300},
        {"circle, left half", "Circle", FillMethod::Horizontal, 0, 0.5f, pi * 200 * 100 / 2, 150},
        {"circle, radial half", "Circle", FillMethod::Radial360, 0, 0.5f, pi * 200 * 100 / 2, 150},
        {"rounded block, full", "RoundedRect", FillMethod::Horizontal, 0, 1.0f, 80000 - (4 - pi) * 44 * 44, 80},
        {"nothing filled", "Circle", FillMethod::Radial360, 0, 0.0f, 0, 0},
        {"an icon keeps its square", "IconDoubleShot", FillMethod::Horizontal, 0, 1.0f,
         2 * (0.16f * 0.42f + 0.5f * 0.16f * 0.16f) * 200 * 200, 1},
        {"a circle keeping its aspect is round", "Circle", FillMethod::Horizontal, 0, 1.0f, pi * 100 * 100, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* img = Element(c.name, {540, 960}, {400, 200})->gameObject()->AddComponent<Image>();
        img->sprite = c.sprite;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        img->preserveAspect = c.square;
        UiMesh m;
        painter.PaintGraphic(*img, m);
        EXPECT_NEAR(TriangleArea(m, false), c.area, c.tolerance);
        // rfind with position 0 can match only at the start, so this asks whether the sprite's
        // name begins with "Icon". Icons are held to the square even though their case leaves
        // preserveAspect off.
        if (std::string(c.sprite).rfind("Icon", 0) == 0 || c.square) {
            const Rect b = m.Bounds();
            EXPECT_NEAR(b.center().x, 540, 0.5f);
            EXPECT_LE(b.width(), 200.01f) << "within the centred 200 x 200 square";
        }
        // An amount of 0 may leave the mesh empty, and an empty mesh has no meaningful bounds.
        // Otherwise the drawing must stay within the element, x from 340 to 740 and y from 860 to
        // 1060, widened by 0.1 for rounding.
        if (!m.vertices.empty()) {
            const Rect b = m.Bounds();
            EXPECT_TRUE(Rect({{339.9f, 859.9f}, {740.1f, 1060.1f}}).Contains(b.min));
            EXPECT_TRUE(Rect({{339.9f, 859.9f}, {740.1f, 1060.1f}}).Contains(b.max));
        }
        // Each case adds another element at the same spot, so the finished one is switched off
        // before the next is made.
        img->gameObject()->SetActive(false);
    }
}

// A 200 x 100 element scaled by 2 is 400 x 200, and a quarter turn swaps its sides to 200 wide and
// 400 tall. The area stays 80000, which shows that the shape itself was turned and not merely its
// bounds.
TEST_F(UiPainterTest, ARotatedAndScaledElementDrawsTurnedWithIt) {
    Image* img = Element("turned", {540, 960}, {200, 100})->gameObject()->AddComponent<Image>();
    img->transform()->SetLocalEulerAngles({0, 0, 90});
    img->transform()->SetLocalScale({2, 2, 1});
    UiMesh m;
    painter.PaintGraphic(*img, m);
    const Rect b = m.Bounds();
    EXPECT_NEAR(b.width(), 200, 0.1f);
    EXPECT_NEAR(b.height(), 400, 0.1f);
    EXPECT_NEAR(TriangleArea(m, false), 80000, 1);
}

TEST_F(UiPainterTest, APressedButtonDrawsInItsPressedTintAndBackAfterRelease) {
    RectTransform* rt = Element("button", {540, 400}, {300, 120});
    Image* img = rt->gameObject()->AddComponent<Image>();
    img->color = {0.2f, 0.6f, 1.0f, 1};
    Button* b = rt->gameObject()->AddComponent<Button>();
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    // Paints the image afresh and returns its first vertex colour. An empty mesh gives -1 in each
    // channel, which no expected colour matches, so drawing nothing fails the checks instead of
    // reading from an empty vector.
    auto painted = [&] {
        UiMesh m;
        painter.PaintGraphic(*img, m);
        return m.vertices.empty() ? Vec4(-1) : m.vertices.front().color;
    };
    w.Step();
    EXPECT_EQ(painted(), Vec4(0.2f, 0.6f, 1.0f, 1));
    // The canvas scale is 1, so pixel (540, 400) is the centre of the button. The press is only
    // scripted here; the Step that follows delivers it, and the colour must be read after that.
    input.scripted().Press(540, 400);
    w.Step();
    ASSERT_TRUE(b->pressed());
    const Vec4 down = painted();
    // The pressed tint multiplies the image's own colour: 0.2, 0.6 and 1.0 times 0.5 give 0.1, 0.3
    // and 0.5. One step must be enough to reach the full tint.
    EXPECT_NEAR(down.r, 0.1f, 1e-5f);
    EXPECT_NEAR(down.g, 0.3f, 1e-5f);
    EXPECT_NEAR(down.b, 0.5f, 1e-5f);
    input.scripted().Release();
    w.Step();
    EXPECT_EQ(painted(), Vec4(0.2f, 0.6f, 1.0f, 1));
}

TEST_F(UiPainterTest, CanvasesDrawInSortingOrderAndChildrenOverParents) {
    GameObject* topCanvas = w.Create("Top");
    topCanvas->AddComponent<Canvas>()->sortingOrder = 5;
    auto add = [&](const char* name, Transform* parent, Color c) {
        GameObject* go = w.Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({10, 10});
        go->AddComponent<Image>()->color = c;
    };
    add("on top", topCanvas->transform(), Color::Red());  // created first, drawn last
    add("parent", canvasObject->transform(), Color::Green());
    // The parent image is the only child of the canvas so far, so GetChild(0) finds it; adding
    // another element to this canvas earlier would change whose child this becomes.
    add("child", canvasObject->transform()->GetChild(0), Color::Black());
    UiMesh m;
    painter.PaintCanvases(m);
    // Three plain images of two triangles each give 3 * 6 = 18 vertices. The images therefore
    // start at 0, 6 and 12, and the colour at each start reveals the drawing order.
    ASSERT_EQ(m.vertices.size(), 18u);
    EXPECT_EQ(m.vertices[0].color, Color::Green().ToVec4());
    EXPECT_EQ(m.vertices[6].color, Color::Black().ToVec4());
    EXPECT_EQ(m.vertices[12].color, Color::Red().ToVec4());
}

// Adds a camera above the scene, tilted down and looking along positive z, so larger z means
// farther away. Tests place labels with LabelAt and paint them with a fresh View.
class WorldLabelTest : public UiPainterTest {
protected:
    WorldLabelTest() {
        RegisterRenderTypes();
        GameObject* go = w.Create("Main Camera");
        go->transform()->SetPosition({1, 6, -9});
        go->transform()->SetRotation(Rotations::Euler(25, 5, 0));
        cam = go->AddComponent<Camera>();
    }
    // Gathers a new RenderWorld on each call and returns its camera by value, so the result
    // reflects the camera at that moment and does not depend on the local world.
    CameraView View() {
        RenderWorld world;
        world.Gather(cam);
        return world.camera;
    }
    // The label stays in the world after the call. PaintWorldTexts is given no list and draws the
    // active labels it finds, so a test that places several in turn has to deactivate each one
    // when done.
    WorldText* LabelAt(Vec3 p, const std::string& s) {
        GameObject* go = w.Create("label");
        go->transform()->SetPosition(p);
        auto* t = go->AddComponent<WorldText>();
        t->text = s;
        t->faceCamera = true;
        return t;
    }
    Camera* cam = nullptr;
};

TEST_F(WorldLabelTest, TheRendererProjectsWhereTheCameraDoesAndTheHitQueryFindsIt) {
    const CameraView view = View();
    // Order matters: a point is taken into view space first and projected second.
    const Mat4 viewProj = view.projection * view.view;
    const Vec2 screen = Screen::size();
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(3, 1, 10), Vec3(-4, 2, 25), Vec3(2, -1, 3)}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        Vec2 drawn;
        ASSERT_TRUE(UiPainter::ProjectToScreen(viewProj, screen, p, drawn));
        const Vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(drawn.x, s.x, 0.05f);
        EXPECT_NEAR(drawn.y, s.y, 0.05f);
        // A marker the game puts over that point (a damage number, a popup)
        // is hit at the same pixel it is drawn around.
        RectTransform* marker = Element("marker", Vec2(s) / canvas->scaleFactor(), {60, 60});
        Image* img = marker->gameObject()->AddComponent<Image>();
        UiMesh m;
        painter.PaintGraphic(*img, m);
        EXPECT_TRUE(m.Bounds().Contains(drawn));
        const auto hits = UI::RaycastAll(drawn);
        ASSERT_FALSE(hits.empty());
        // The marker must be the first hit. Each marker is switched off at the end of its round so
        // that an earlier one cannot take a later round's hit.
        EXPECT_EQ(hits.front().gameObject, marker->gameObject());
        marker->gameObject()->SetActive(false);
    }
    Vec2 behind;
    // The camera stands at z = -9, so a point at z = -20 is behind it and must be refused, not
    // mirrored onto the screen.
    EXPECT_FALSE(UiPainter::ProjectToScreen(viewProj, screen, {1, 6, -20}, behind));
}

TEST_F(WorldLabelTest, LabelsDrawAroundTheirProjectedPointFarthestFirstAndNotBehindTheCamera) {
    LabelAt({0, 1, 30}, "far");
    WorldText* nearLabel = LabelAt({0, 1, 5}, "8");
    nearLabel->color = Color::Red();
    LabelAt({0, 1, -30}, "behind");
    LabelAt({0, 2, 10}, "switched off")->gameObject()->SetActive(false);
    LabelAt({0, 2, 10}, "disabled")->SetEnabled(false);
    WorldText* gone = LabelAt({0, 2, 10}, "destroyed");
    Destroy(gone->gameObject());
    // Lets the destruction take effect before painting. Of the six labels, three remain active,
    // and the one behind the camera is active but not drawn, which is why the two counts below
    // differ.
    w.Step();
    UiMesh m;
    painter.PaintWorldTexts(View(), Screen::size(), m);
    EXPECT_EQ(painter.stats().worldTexts, 2);
    EXPECT_EQ(WorldText::Active().size(), 3u) << "far, near and the one behind the camera";
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.vertices.back().color, Color::Red().ToVec4()) << "the nearest label is drawn last, on top";
    // A far label of a higher order is drawn over the near one.
    WorldText* sign = LabelAt({0, 1, 40}, "sign");
    // At z = 40 this label is the farthest of all, so by distance alone it would be drawn first;
    // it can come last only because drawOrder outranks distance.
    sign->color = Color(0, 0, 1, 1);
    sign->drawOrder = 1;
    w.Step();
    UiMesh ordered;
    painter.PaintWorldTexts(View(), Screen::size(), ordered);
    EXPECT_EQ(ordered.vertices.back().color, Color(0, 0, 1, 1).ToVec4());
    sign->gameObject()->SetActive(false);
    w.Step();
    // Starts the rectangle from the last vertex of the first mesh, already shown to be red.
    // Starting from an empty rectangle at the origin would stretch the result to include (0, 0).
    Rect nearInk{m.vertices.back().position, m.vertices.back().position};
    for (const UiMeshVertex& v : m.vertices)
        if (v.color == Color::Red().ToVec4()) {
            nearInk.min = glm::min(nearInk.min, v.position);
            nearInk.max = glm::max(nearInk.max, v.position);
        }
    const Vec3 s = cam->WorldToScreenPoint({0, 1, 5});
    EXPECT_NEAR(nearInk.center().x, s.x, 3.0f) << "centred on its point";
    // One world unit of font size at that distance is this many pixels tall.
    const float unitPixels = cam->WorldToScreenPoint({0, 1.5f, 5}).y - cam->WorldToScreenPoint({0, 0.5f, 5}).y;
    EXPECT_NEAR(nearInk.center().y, s.y, 0.15f * unitPixels);
    EXPECT_GT(nearInk.height(), 0.5f * unitPixels);
    EXPECT_LT(nearInk.height(), 1.3f * unitPixels);
}

TEST_F(WorldLabelTest, ALabelKeptOnScreenIsDrawnWholeInsideIt) {
    // Points on the screen's left edge, its right edge, just beyond it, and a label wider than the screen.
    const Vec2 screen = Screen::size();
    // The positions listed for the edge cases are only fillers, replaced in the loop by comparing
    // the case's name. A renamed case would silently keep its filler, so the strings must match.
    const struct {
        const char* name;
        Vec3 at;
        const char* text;
        float fontSize;
    } cases[] = {
        {"left edge", {0, 1, 8}, "Double Shot", 1.0f},
        {"right edge", {0, 1, 8}, "+ 1 Copters", 1.0f},
        // A gate at the road's edge: its point beside the screen, a part of its name on it.
        {"just beyond the right edge", {0, 1, 8}, "Fire Rate", 1.0f},
        {"wider than the screen", {1, 1, 8}, "Copter Count Copter Count", 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 at = c.at;
        if (std::string(c.name) == "left edge") at = cam->ScreenToWorldPoint({0, screen.y / 2, 8});
        if (std::string(c.name) == "right edge") at = cam->ScreenToWorldPoint({screen.x, screen.y / 2, 8});
        // Five percent of the width past the edge, which on a 1080 pixel screen is x = 1134. The
        // third coordinate, 8, is the depth at which the screen point is turned back into a world
        // point.
        if (std::string(c.name) == "just beyond the right edge")
            at = cam->ScreenToWorldPoint({screen.x + 0.05f * screen.x, screen.y / 2, 8});
        WorldText* label = LabelAt(at, c.text);
        label->fontSize = c.fontSize;
        w.Step();
        UiMesh free, kept;
        painter.PaintWorldTexts(View(), screen, free);
        label->keepOnScreen = true;
        painter.PaintWorldTexts(View(), screen, kept);
        const Rect before = free.Bounds(), after = kept.Bounds();
        // Guards the test itself: if the label already fitted, the checks after it would pass
        // without keepOnScreen doing anything.
        EXPECT_TRUE(before.min.x < 0 || before.max.x > screen.x) << "the case starts off the screen";
        // A label that fits is only shifted, but one wider than the screen can meet both bounds
        // only by being drawn smaller. That is why the heights of the centres are compared next,
        // not the top or bottom edges.
        EXPECT_GE(after.min.x, 0.0f);
        EXPECT_LE(after.max.x, screen.x);
        EXPECT_NEAR(after.center().y, before.center().y, 0.5f) << "moved sideways only";
        EXPECT_EQ(kept.vertices.size(), free.vertices.size()) << "every glyph still drawn";
        label->gameObject()->SetActive(false);
    }
    // One wholly beside the screen stays off it, and so does one whose point is
    // below it (a gate passed under the view), though a part of it shows.
    const struct {
        const char* name;
        Vec2 point;
    } away[] = {
        {"wholly beside", {-0.9f * screen.x, screen.y / 2}},
        {"below", {screen.x / 2, -0.01f * screen.y}},
    };
    for (const auto& a : away) {
        SCOPED_TRACE(a.name);
        WorldText* label = LabelAt(cam->ScreenToWorldPoint({a.point.x, a.point.y, 8}), "Fire Rate");
        w.Step();
        UiMesh free, kept;
        painter.PaintWorldTexts(View(), screen, free);
        label->keepOnScreen = true;
        painter.PaintWorldTexts(View(), screen, kept);
        if (std::string(a.name) == "below") {
            EXPECT_FALSE(free.vertices.empty()) << "a part of it shows";
        }
        // Must stop the test on a mismatch, because the loop indexes both meshes with one counter.
        // Positions are compared exactly: the flag must leave these labels untouched, not nearly
        // so.
        ASSERT_EQ(kept.vertices.size(), free.vertices.size());
        for (std::size_t i = 0; i < kept.vertices.size(); ++i)
            EXPECT_EQ(kept.vertices[i].position, free.vertices[i].position);
        label->gameObject()->SetActive(false);
    }

    // A label well inside is drawn where it stands.
    WorldText* inside = LabelAt({1, 1, 12}, "Fire Rate");
    w.Step();
    UiMesh free, kept;
    painter.PaintWorldTexts(View(), screen, free);
    inside->keepOnScreen = true;
    painter.PaintWorldTexts(View(), screen, kept);
    ASSERT_EQ(kept.vertices.size(), free.vertices.size());
    for (std::size_t i = 0; i < kept.vertices.size(); ++i)
        EXPECT_EQ(kept.vertices[i].position, free.vertices[i].position);
}

TEST_F(WorldLabelTest, BunchedLabelsThatAvoidOverlapsStackClearOfTheNearestOne) {
    // Three health numbers over riders side by side: drawn as they stand, they run into one "488".
    WorldText* labels[] = {LabelAt({0, 1, 10}, "4"), LabelAt({0.3f, 1, 10.5f}, "8"), LabelAt({0.6f, 1, 11}, "8")};
    for (WorldText* l : labels) l->color = Color::Red();
    labels[0]->color = Color::Green();  // the nearest
    w.Step();
    // Each glyph is one quad of two triangles, so every six vertices give one rectangle. The
    // condition i + 5 < size, unlike size - 6, cannot wrap around on an empty mesh.
    auto inks = [&](const UiMesh& m) {
        std::vector<Rect> out;
        for (std::size_t i = 0; i + 5 < m.vertices.size(); i += 6) {
            Rect r{m.vertices[i].position, m.vertices[i].position};
            for (std::size_t k = i; k < i + 6; ++k) {
                r.min = glm::min(r.min, m.vertices[k].position);
                r.max = glm::max(r.max, m.vertices[k].position);
            }
            out.push_back(r);
        }
        return out;
    };
    // Strict comparisons, so rectangles that merely share an edge do not count as overlapping.
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y;
    };
    UiMesh free;
    painter.PaintWorldTexts(View(), Screen::size(), free);
    std::vector<Rect> before = inks(free);
    ASSERT_EQ(before.size(), 3u) << "one glyph each";
    // Confirms that the labels do collide when nothing is done about it; without this the later
    // check could pass for labels that were never in each other's way.
    EXPECT_TRUE(overlaps(before[0], before[1]) || overlaps(before[1], before[2]));

    for (WorldText* l : labels) l->avoidOverlap = true;
    UiMesh kept;
    painter.PaintWorldTexts(View(), Screen::size(), kept);
    std::vector<Rect> after = inks(kept);
    ASSERT_EQ(after.size(), 3u);
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) EXPECT_FALSE(overlaps(after[a], after[b])) << a << " and " << b;
    // Drawn far to near, so the last glyph is the nearest label's, where it stood.
    EXPECT_EQ(kept.vertices.back().color, Color::Green().ToVec4());
    EXPECT_EQ(after.back().min, before.back().min);
}

TEST_F(WorldLabelTest, AFarLabelIsDrawnNoSmallerThanItsLeastScreenSize) {
    const Vec2 screen = Screen::size();
    WorldText* far = LabelAt({0, 1, 60}, "Copter Count");
    w.Step();
    UiMesh plain;
    painter.PaintWorldTexts(View(), screen, plain);
    const float drawn = plain.Bounds().height();
    // Turns pixels into canvas units by 1080 / screen width. On the fixture's 1080 pixel screen
    // the factor is 1, and it keeps the request right if that size changes.
    const float least = 4.0f * drawn * 1080.0f / screen.x;  // four times as tall, in canvas units
    far->minScreenSize = least;
    UiMesh grown;
    painter.PaintWorldTexts(View(), screen, grown);
    EXPECT_GT(grown.Bounds().height(), 3.0f * drawn);
    EXPECT_NEAR(grown.Bounds().center().x, plain.Bounds().center().x, 0.05f * grown.Bounds().width())
        << "grown about its point";
    // Near enough to be that big already, it is drawn as it stands.
    far->transform()->SetPosition({0, 1, 4});
    // Turns the minimum off to get a baseline at the new, close position; then 10 units, less than
    // the label already measures there, must change nothing at all.
    far->minScreenSize = 0.0f;
    UiMesh nearPlain, nearKept;
    painter.PaintWorldTexts(View(), screen, nearPlain);
    far->minScreenSize = 10.0f;
    painter.PaintWorldTexts(View(), screen, nearKept);
    EXPECT_EQ(nearKept.Bounds().min, nearPlain.Bounds().min);
    EXPECT_EQ(nearKept.Bounds().max, nearPlain.Bounds().max);
}

TEST_F(WorldLabelTest, AWideLabelWrapsOntoTwoLinesAtItsMiddleSpace) {
    // In "+ 3 Fire Rate" the 13 characters have their middle at 6.5 and the spaces are at 1, 3 and
    // 8. The space at 8 is nearest, so the break falls before "Rate".
    const struct {
        const char* text;
        float wrapWidth;
        const char* drawn;
    } cases[] = {
        {"Copter Count", 2.0f, "Copter\nCount"},
        {"Copter Count", 50.0f, "Copter Count"},    // fits: one line
        {"Fire Rate", 0.0f, "Fire Rate"},           // no wrap width: one line
        {"Double", 1.0f, "Double"},                 // nowhere to break
        {"+ 3 Fire Rate", 2.0f, "+ 3 Fire\nRate"},  // the space nearest the middle
    };
    for (const auto& c : cases) {
        WorldText* label = LabelAt({0, 1, 10}, c.text);
        label->wrapWidth = c.wrapWidth;
        // A buffer owned by the caller; it is declared outside the call so that it is still alive
        // when the returned text is compared.
        std::string scratch;
        EXPECT_EQ(painter.Wrapped(*label, scratch), c.drawn) << c.text;
        EXPECT_EQ(label->text, c.text) << "the text itself stays";
        label->gameObject()->SetActive(false);
    }
}

// An outline is a ring of copies of the letters, all drawn before the letters
// so no ring covers a neighbour, in its colour and faded with the text.
TEST_F(WorldLabelTest, AnOutlinedTextIsRingedInItsColourUnderItsLettersAndFadesWithIt) {
    const Color letters{1, 0.9f, 0.2f, 0.5f}, ring{0.05f, 0.05f, 0.1f, 1};
    // Takes the last plainCount vertices as the letters and those before them as the ring, and
    // returns the bounds of each. The ring's own alpha is 1 and the letters' is 0.5, so the ring
    // must come out at 0.5. The ASSERT also protects the subtraction from wrapping, but it leaves
    // only this lambda, and the calling test carries on.
    auto split = [&](const UiMesh& m, std::size_t plainCount, Rect& under, Rect& over) {
        ASSERT_GT(m.vertices.size(), plainCount);
        const std::size_t first = m.vertices.size() - plainCount;
        under = Rect{m.vertices[0].position, m.vertices[0].position};
        over = Rect{m.vertices[first].position, m.vertices[first].position};
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            const UiMeshVertex& v = m.vertices[i];
            Rect& r = i < first ? under : over;
            r.min = glm::min(r.min, v.position);
            r.max = glm::max(r.max, v.position);
            EXPECT_EQ(v.color, i < first ? Vec4(ring.r, ring.g, ring.b, letters.a) : letters.ToVec4()) << i;
        }
    };
    {
        SCOPED_TRACE("a screen text");
        Text* t = TextAt({540, 960}, {800, 200}, "BOSS", 100, TextAlignment::MiddleCenter);
        t->color = letters;
        // Paints the same text without and then with the outline; the first mesh supplies both the
        // number of letter vertices and the place they must keep.
        UiMesh plain, ringed;
        painter.PaintCanvases(plain);
        t->outlineColor = ring;
        t->outlineWidth = 0.08f;
        painter.PaintCanvases(ringed);
        Rect under, over;
        split(ringed, plain.vertices.size(), under, over);
        EXPECT_EQ(over.min, plain.Bounds().min) << "the letters where they were";
        // A share of the font size: 8 units, 8 pixels at the reference screen's scale.
        EXPECT_NEAR(under.min.x, over.min.x - 8.0f, 0.01f);
        EXPECT_NEAR(under.max.x, over.max.x + 8.0f, 0.01f);
        EXPECT_NEAR(under.max.y, over.max.y + 8.0f, 0.01f);
        t->gameObject()->SetActive(false);
    }
    {
        SCOPED_TRACE("a world label");
        WorldText* l = LabelAt({0, 1, 10}, "+ 1 Copters");
        l->color = letters;
        w.Step();
        UiMesh plain, ringed;
        painter.PaintWorldTexts(View(), Screen::size(), plain);
        l->outlineColor = ring;
        l->outlineWidth = 0.1f;
        painter.PaintWorldTexts(View(), Screen::size(), ringed);
        Rect under, over;
        split(ringed, plain.vertices.size(), under, over);
        EXPECT_EQ(over.min, plain.Bounds().min);
        // A tenth of the line's height on screen, about that of the letters' ink.
        const float grown = over.min.x - under.min.x;
        EXPECT_GT(grown, 0.05f * over.height());
        EXPECT_LT(grown, 0.15f * over.height());
        EXPECT_NEAR(under.max.x - over.max.x, grown, 0.01f) << "the same ring all round";
    }
}

// A wide window is laid out as its height's portrait column: a far label's
// least size does not grow with the window's width.
TEST_F(WorldLabelTest, AWideScreenCountsLeastLabelSizesAgainstItsHeight) {
    WorldText* far = LabelAt({0, 1, 60}, "Copter Count");
    w.Step();
    UiMesh plain, tall, wide;
    // The sizes are passed in directly, and the world's own screen stays as it is, so the camera
    // view is the same for the three paintings and only the size given to the painter differs.
    painter.PaintWorldTexts(View(), {540, 960}, plain);
    far->minScreenSize = 80.0f;
    painter.PaintWorldTexts(View(), {540, 960}, tall);
    // A 960 pixel height has a portrait column of 540, so 80 units are 80 * 540 / 1080 = 40 pixels
    // on both screens. Counted against the full 1706 pixel width they would be about 126.
    painter.PaintWorldTexts(View(), {1706, 960}, wide);
    EXPECT_GT(tall.Bounds().height(), 1.5f * plain.Bounds().height()) << "far enough for its least size to count";
    EXPECT_NEAR(wide.Bounds().height(), tall.Bounds().height(), 0.5f);
}

}  // namespace
