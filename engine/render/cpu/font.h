#pragma once
// A TrueType font baked into a single-channel glyph atlas, and text layout in
// pixels. No GL here: the GL backend uploads Atlas() and draws the quads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TextAlign { Left, Center, Right };

enum class FontAtlasKind {
    Coverage,       // plain antialiased glyphs: crisp near the bake size only
    DistanceField,  // signed distance, 0.5 on the edge: crisp at any size
};

struct FontOptions {
    float bakePixelSize = 48.0f;
    FontAtlasKind kind = FontAtlasKind::DistanceField;
    // Distance the field spreads beyond the outline, in bake pixels.
    int spread = 6;
};

// Single-channel image; row 0 is the BOTTOM row so uv (0, 0) is bottom-left,
// like screen pixels.
struct FontAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// One glyph placed on screen, y up. uvMin goes with min (bottom-left corner),
// uvMax with max (top-right).
struct GlyphQuad {
    glm::vec2 min;
    glm::vec2 max;
    glm::vec2 uvMin;
    glm::vec2 uvMax;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    // Box of the laid-out lines: x from the alignment, y from the last line's
    // descent to the first line's ascent, relative to the first baseline.
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
};

class Font {
public:
    // The font the game ships with (DejaVu Sans), inside the content folder.
    static constexpr const char* kContentFile = "fonts/DejaVuSans.ttf";
    // The same font baked (SaveBaked), where content ships it that way.
    static constexpr const char* kBakedContentFile = "fonts/DejaVuSans.font";

    // Reads and bakes a .ttf; on failure returns null and sets error to a message
    // naming the file and what went wrong.
    static std::unique_ptr<Font> Load(const std::string& path, const FontOptions& options = {},
                                      std::string* error = nullptr);
    // Reads a .ttf and bakes it, or reads a font baked before (SaveBaked), whose
    // options are its own. The web build ships the baked form: smaller than the
    // .ttf once compressed, and no baking while the page starts.
    static std::unique_ptr<Font> LoadFromMemory(std::vector<std::uint8_t> data, const std::string& name,
                                                const FontOptions& options = {}, std::string* error = nullptr);
    // The baked atlas, metrics and kerning, as LoadFromMemory reads them back.
    std::vector<std::uint8_t> SaveBaked() const;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Text is UTF-8; characters without a glyph are skipped, '\n' starts a line.
    // Sizes are pixel heights (ascent to descent).
    float MeasureWidth(std::string_view text, float size) const;
    TextLayout Layout(std::string_view text, float size, TextAlign align = TextAlign::Left) const;

    float Ascent(float size) const;   // above the baseline, positive
    float Descent(float size) const;  // below the baseline, negative
    float LineHeight(float size) const;
    bool HasGlyph(char32_t codepoint) const;

    // The glyph bitmaps are drawn the first time a renderer asks for them, so
    // a run that only measures and lays out text (headless) never draws them.
    const FontAtlas& Atlas() const;
    FontAtlasKind Kind() const { return options_.kind; }
    const FontOptions& Options() const { return options_; }
    // A texel inside a solid white block of the atlas, so plain quads can share
    // the text's texture and draw call.
    glm::vec2 WhiteUv() const { return whiteUv_; }
    const std::string& Name() const { return name_; }

private:
    struct Glyph {
        float advance = 0;    // bake pixels
        glm::vec2 offset{0};  // bottom-left of the bitmap from the pen, y up, bake pixels
        glm::vec2 size{0};    // bitmap size, bake pixels
        glm::vec2 uvMin{0}, uvMax{0};
        bool hasBitmap = false;
    };
    struct Impl;

    Font() = default;
    static std::unique_ptr<Font> LoadBaked(const std::vector<std::uint8_t>& data, const std::string& name,
                                           std::string* error);
    const Glyph* Find(char32_t cp) const;
    float Kern(char32_t a, char32_t b) const;
    float LineWidth(const std::u32string& line, float scale) const;
    void DrawAtlas() const;

    std::unique_ptr<Impl> impl_;
    std::string name_;
    FontOptions options_;
    mutable FontAtlas atlas_;  // pixels drawn on first Atlas()
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // bake pixels
    glm::vec2 whiteUv_{0};
};

}  // namespace engine
