#pragma once
// UiPainter: turns the screen interface (images with their fill, texts, the
// joystick's images, buttons' state tints) and the world labels into triangles
// in screen pixels, ready for the device's UI pass. No GL here, so what it
// draws can be checked without a context.
//
// Images whose sprite names a built-in shape (sprite_shapes.h: "Circle",
// "RoundedRect", the gate icons...) draw that shape; any other sprite draws as
// a block of the colour.
// Texts understand the <color=...>, <alpha=#..> and <size=...> tags; the
// other tags Text strips are shown plain.
//
// This header stays clear of both picture types named Image (the UI element
// and the CPU pixel buffer), so either side can include it.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/cpu/font.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace engine {

class Graphic;
class WorldText;
struct CameraView;

// Same layout as the device's UiVertex: pixels, atlas uv, colour.
struct UiMeshVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Vec4 color{1.0f};
};

// Triangles in pixels, in the order they are drawn. Each run either samples
// the font atlas (glyphs) or is a solid colour.
struct UiMesh {
    struct Run {
        bool glyphs = false;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::vector<UiMeshVertex> vertices;
    std::vector<Run> runs;

    void Clear() {
        vertices.clear();
        runs.clear();
    }
    void AddTriangle(const UiMeshVertex& a, const UiMeshVertex& b, const UiMeshVertex& c, bool glyphs);
    // Screen-space box of every vertex; a zero box when empty.
    Rect Bounds() const;
};

struct UiPaintStats {
    int images = 0;
    int texts = 0;
    int worldTexts = 0;
    int glyphs = 0;
};

// A text placed in an element: glyph quads in the element's own space (the
// space of RectTransform::rect()), canvas units.
struct PlacedText {
    struct Glyph {
        GlyphQuad quad;
        Color color;
    };
    std::vector<Glyph> glyphs;
    // Box of the lines as laid out (not the glyph bitmaps), same space.
    Rect box;
};

class UiPainter {
public:
    explicit UiPainter(const Font* font = nullptr);

    void SetFont(const Font* font) {
        font_ = font;
        layouts_.clear();
    }
    const Font* font() const { return font_; }

    // Every root canvas that is on, back to front; graphics in draw order.
    void PaintCanvases(UiMesh& out);
    // Every world label that is on, far to near, projected as camera sees it
    // into a viewport of viewportSize pixels. Labels behind the camera are skipped.
    void PaintWorldTexts(const CameraView& camera, Vec2 viewportSize, UiMesh& out);
    // A world label's text as drawn: on two lines (written into scratch) when it is wider than its wrap width.
    std::string_view Wrapped(const WorldText& t, std::string& scratch) const;
    // Scales a label's glyphs down to fit the screen and moves them in from any edge they cross.
    static void KeepInside(Vec2 viewport, std::vector<std::array<UiMeshVertex, 4>>& quads);
    // One world label as drawn: its glyphs (a run of quads) and their bounds on screen.
    struct PlacedLabel {
        std::size_t first = 0, count = 0;
        bool avoidOverlap = false;
        Rect bounds;
        // The ring round its letters, pixels (0: none).
        float outline = 0.0f;
        Color outlineColor;
    };
    // Lifts labels that avoid overlaps clear of the nearer ones they would cover; labels run far to near.
    static void SeparateOverlaps(std::vector<PlacedLabel>& labels, std::vector<std::array<UiMeshVertex, 4>>& quads);

    // One image or text of a canvas; other graphics draw nothing.
    void PaintGraphic(const Graphic& graphic, UiMesh& out);

    // Lays text out inside rect (element space, canvas units) the way PaintText
    // draws it: aligned, styled by its tags, sized by fontSize.
    PlacedText PlaceText(std::string_view text, bool richText, float fontSize, TextAlignment alignment,
                         const Rect& rect, const Color& color) const;

    // Screen pixel of a world point for camera, with the viewport's size; false
    // when the point is behind the camera.
    static bool ProjectToScreen(const Mat4& viewProjection, Vec2 viewportSize, const Vec3& world, Vec2& screen);

    static bool IsBuiltInSprite(std::string_view name);
    // Text::preferredWidth measures with font from now on (nullptr: the stand-in).
    static void InstallTextMeasure(const Font* font);

    const UiPaintStats& stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

private:
    struct Run {
        std::string text;
        Color color;
        float size;
    };
    void PaintImage(const Graphic& image, UiMesh& out);  // an Image
    void PaintText(const Graphic& text, UiMesh& out);    // a Text
    const TextLayout& UnitLayout(std::string_view text, TextAlign align) const;
    void ParseRuns(std::string_view text, bool richText, float fontSize, const Color& color,
                   std::vector<std::vector<Run>>& lines) const;

    struct Label {
        WorldText* text;
        float distance;
    };
    const Font* font_ = nullptr;
    UiPaintStats stats_;
    std::vector<Label> labels_;
    // World labels' glyphs on screen, gathered so a label can be moved as a whole.
    std::vector<std::array<UiMeshVertex, 4>> glyphQuads_, labelQuads_;
    std::vector<PlacedLabel> placedLabels_;
    std::string wrapped_;
    // Layouts at size 1 by alignment and text; labels repeat their strings a lot.
    mutable std::unordered_map<std::string, TextLayout> layouts_;
    mutable std::string key_;
    std::vector<Vec2> scratch_;
};

}  // namespace engine
