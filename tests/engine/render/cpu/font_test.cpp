#include "engine/render/cpu/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "tests/support/game_font.h"

namespace engine {
namespace {

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        font_ = Font::Load(GameFontPath(), {}, &error).release();
        ASSERT_NE(font_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static Font* font_;
};
Font* FontTest::font_ = nullptr;

TEST_F(FontTest, EmptyTextIsZeroWideAndHasNoQuads) {
    EXPECT_EQ(font_->MeasureWidth("", 32), 0.0f);
    TextLayout l = font_->Layout("", 32, TextAlign::Center);
    EXPECT_TRUE(l.quads.empty());
    EXPECT_EQ(l.Width(), 0.0f);
}

TEST_F(FontTest, WidthGrowsWithTextAndScalesLinearlyWithSize) {
    float w1 = font_->MeasureWidth("1", 30), w2 = font_->MeasureWidth("12", 30), w3 = font_->MeasureWidth("123", 30);
    EXPECT_GT(w1, 0.0f);
    EXPECT_GT(w2, w1);
    EXPECT_GT(w3, w2);
    // Digits share one advance in this face, so these are exact multiples.
    EXPECT_NEAR(w3, 3.0f * w1, 1e-3f);
    EXPECT_NEAR(font_->MeasureWidth("Copters 123", 60), 2.0f * font_->MeasureWidth("Copters 123", 30), 1e-3f);
    EXPECT_NEAR(font_->LineHeight(60), 2.0f * font_->LineHeight(30), 1e-3f);
    EXPECT_NEAR(font_->Ascent(48) - font_->Descent(48), 48.0f, 0.5f);
}

TEST_F(FontTest, LayoutWidthMatchesMeasureAndKerningPullsPairsTogether) {
    for (const char* text : {"AVATAR", "Wave 10", "x2"})
        EXPECT_NEAR(font_->Layout(text, 40).Width(), font_->MeasureWidth(text, 40), 1e-3f) << text;
    EXPECT_LT(font_->MeasureWidth("AV", 40), font_->MeasureWidth("A", 40) + font_->MeasureWidth("V", 40));
}

TEST_F(FontTest, AlignmentPlacesTheLineAroundTheOrigin) {
    struct Case {
        TextAlign align;
        float expectedMinOverWidth;  // min.x as a fraction of the width
    };
    for (const Case& c : {Case{TextAlign::Left, 0.0f}, Case{TextAlign::Center, -0.5f}, Case{TextAlign::Right, -1.0f}}) {
        TextLayout l = font_->Layout("Level 12", 50, c.align);
        const float w = l.Width();
        ASSERT_GT(w, 0.0f);
        EXPECT_NEAR(l.min.x, c.expectedMinOverWidth * w, 1e-3f);
        // Ink stays within a pixel or so of the box (bearings may overhang slightly).
        for (const GlyphQuad& q : l.quads) {
            EXPECT_GE(q.min.x, l.min.x - font_->Options().spread * 2.0f);
            EXPECT_LE(q.max.x, l.max.x + font_->Options().spread * 2.0f);
            EXPECT_LT(q.min.x, q.max.x);
            EXPECT_LT(q.min.y, q.max.y);
        }
    }
}

TEST_F(FontTest, LinesStackDownwardAndAlignEachOnItsOwn) {
    TextLayout one = font_->Layout("WIN", 40, TextAlign::Center);
    TextLayout two = font_->Layout("WIN\nx", 40, TextAlign::Center);
    EXPECT_NEAR(two.Height() - one.Height(), font_->LineHeight(40), 1e-3f);
    EXPECT_NEAR(two.Width(), one.Width(), 1e-3f);
    ASSERT_EQ(two.quads.size(), 4u);
    EXPECT_LT(two.quads[3].max.y, two.quads[0].min.y);  // "x" sits below "WIN"
    EXPECT_NEAR((two.quads[3].min.x + two.quads[3].max.x) * 0.5f, 0.0f, 2.0f);
}

TEST_F(FontTest, LatinOneIsBakedAndOtherCharactersAreSkipped) {
    EXPECT_TRUE(font_->HasGlyph(U'é'));
    EXPECT_TRUE(font_->HasGlyph(U'0'));
    EXPECT_GT(font_->MeasureWidth("\xC3\xA9", 30), 0.0f);  // é in UTF-8
    EXPECT_FALSE(font_->HasGlyph(U'\u4e2d'));
    const float ab = font_->MeasureWidth("AB", 30);
    EXPECT_NEAR(font_->MeasureWidth("A\xE4\xB8\xAD"
                                    "B",
                                    30),
                ab, 1e-3f);  // a CJK character between
    EXPECT_NEAR(font_->MeasureWidth("A\xFF\x80"
                                    "B",
                                    30),
                ab, 1e-3f);                                     // broken UTF-8 bytes
    EXPECT_NEAR(font_->MeasureWidth("AB\xC3", 30), ab, 1e-3f);  // truncated sequence at the end
}

// The uv box of a glyph must land on its ink: this catches a flipped atlas or
// misplaced packing. 'I' is a solid bar, so its centre is inside the outline.
TEST_F(FontTest, GlyphUvPointsAtItsInkAndTheWhiteBlockIsSolid) {
    const FontAtlas& a = font_->Atlas();
    ASSERT_EQ(a.pixels.size(), static_cast<std::size_t>(a.width * a.height));
    auto sample = [&](glm::vec2 uv) {
        int x = static_cast<int>(uv.x * static_cast<float>(a.width));
        int y = static_cast<int>(uv.y * static_cast<float>(a.height));
        return a.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)];
    };
    EXPECT_EQ(sample(font_->WhiteUv()), 255);
    TextLayout l = font_->Layout("I", 48);
    ASSERT_EQ(l.quads.size(), 1u);
    const GlyphQuad& q = l.quads[0];
    EXPECT_GT(sample((q.uvMin + q.uvMax) * 0.5f), 150);  // inside the bar (the edge is 128)
    EXPECT_LT(sample({q.uvMin.x + 0.5f / a.width, q.uvMin.y + 0.5f / a.height}), 60);  // outside, in the spread
    // The bar stands on the baseline.
    EXPECT_LT(q.min.y, 0.0f);
    EXPECT_GT(q.max.y, font_->Ascent(48) * 0.6f);
}

// The atlas is drawn after the glyphs were sized and placed; every glyph's
// field must fill its own box: ink inside, and a border a whole spread away
// from the outline, so nearly zero (a box planned too small, or a field put a
// texel off, brings the outline closer to the border).
TEST_F(FontTest, EveryGlyphsFieldFitsTheBoxPlannedForIt) {
    const FontAtlas& a = font_->Atlas();
    int inked = 0;
    for (char c = '!'; c <= '~'; ++c) {
        TextLayout l = font_->Layout(std::string(1, c), 48);
        ASSERT_EQ(l.quads.size(), 1u) << c;
        const GlyphQuad& q = l.quads[0];
        const int x0 = static_cast<int>(std::lround(q.uvMin.x * static_cast<float>(a.width)));
        const int x1 = static_cast<int>(std::lround(q.uvMax.x * static_cast<float>(a.width)));
        const int y0 = static_cast<int>(std::lround(q.uvMin.y * static_cast<float>(a.height)));
        const int y1 = static_cast<int>(std::lround(q.uvMax.y * static_cast<float>(a.height)));
        ASSERT_TRUE(x0 < x1 && y0 < y1 && x1 <= a.width && y1 <= a.height) << c;
        std::uint8_t border = 0, inside = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t v = a.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                                                static_cast<std::size_t>(x)];
                if (x == x0 || x == x1 - 1 || y == y0 || y == y1 - 1) border = std::max(border, v);
                else inside = std::max(inside, v);
            }
        EXPECT_LT(border, 128 / font_->Options().spread) << "'" << c << "' comes too near the edge of its box";
        EXPECT_GT(inside, 128) << "'" << c << "' has no ink in its box";
        inked += inside > 128;
    }
    EXPECT_EQ(inked, '~' - '!' + 1);
}

TEST(FontLoadTest, CoverageAtlasAlsoInksItsGlyphs) {
    std::string error;
    auto font = Font::Load(GameFontPath(), FontOptions{24.0f, FontAtlasKind::Coverage, 2}, &error);
    ASSERT_NE(font, nullptr) << error;
    TextLayout l = font->Layout("I", 24);
    ASSERT_EQ(l.quads.size(), 1u);
    const FontAtlas& a = font->Atlas();
    glm::vec2 uv = (l.quads[0].uvMin + l.quads[0].uvMax) * 0.5f;
    int x = static_cast<int>(uv.x * a.width), y = static_cast<int>(uv.y * a.height);
    EXPECT_GT(a.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)],
              200);
    EXPECT_NEAR(font->MeasureWidth("Copters", 48), 2.0f * font->MeasureWidth("Copters", 24), 1e-3f);
}

TEST(FontLoadTest, BadFilesFailWithAMessageNamingThem) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/Missing.ttf", {}, &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/Missing.ttf"), std::string::npos) << error;

    const std::string path = ::testing::TempDir() + "not_a_font.ttf";
    {
        std::ofstream out(path, std::ios::binary);
        out << "this is plainly not a TrueType file, just some text padding it out";
    }
    error.clear();
    EXPECT_EQ(Font::Load(path, {}, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    std::remove(path.c_str());

    // A folder where the font should be opens like a file but is none.
    error.clear();
    const std::string folder = ::testing::TempDir();
    EXPECT_EQ(Font::Load(folder, {}, &error), nullptr);
    EXPECT_NE(error.find(folder), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(Font::LoadFromMemory({}, "empty.ttf", {}, &error), nullptr);
    EXPECT_NE(error.find("empty.ttf"), std::string::npos) << error;
}

// The web page ships the font baked: read back it must lay out and draw
// exactly as the font baked at start does.
TEST_F(FontTest, BakedFontReadsBackTheSameAtlasAndLayout) {
    const std::vector<std::uint8_t> baked = font_->SaveBaked();
    std::string error;
    std::unique_ptr<Font> back = Font::LoadFromMemory(baked, "game.font", {}, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->Atlas().width, font_->Atlas().width);
    EXPECT_EQ(back->Atlas().height, font_->Atlas().height);
    EXPECT_EQ(back->Atlas().pixels, font_->Atlas().pixels);
    EXPECT_EQ(back->Kind(), font_->Kind());
    EXPECT_EQ(back->WhiteUv(), font_->WhiteUv());
    EXPECT_EQ(back->LineHeight(40), font_->LineHeight(40));
    for (const char* text : {"AVATAR Wo", "+ 2Copters", "Fire Rate\n- 2", "\xc3\xa9t\xc3\xa9 1234"}) {
        const TextLayout a = font_->Layout(text, 37, TextAlign::Center);
        const TextLayout b = back->Layout(text, 37, TextAlign::Center);
        ASSERT_EQ(a.quads.size(), b.quads.size()) << text;
        for (size_t i = 0; i < a.quads.size(); ++i) {
            EXPECT_EQ(a.quads[i].min, b.quads[i].min) << text << " glyph " << i;
            EXPECT_EQ(a.quads[i].uvMax, b.quads[i].uvMax) << text << " glyph " << i;
        }
        EXPECT_EQ(a.max, b.max) << text;
    }
    // The same font bakes the same bytes, so the web page's data only changes with the font.
    EXPECT_EQ(back->SaveBaked(), baked);
}

TEST_F(FontTest, DamagedBakedFontFailsWithAMessageNamingIt) {
    const std::vector<std::uint8_t> baked = font_->SaveBaked();
    const size_t cuts[] = {12, 40, baked.size() / 2, baked.size() - 1};
    for (size_t cut : cuts) {
        std::vector<std::uint8_t> damaged(baked.begin(), baked.begin() + static_cast<std::ptrdiff_t>(cut));
        std::string error;
        EXPECT_EQ(Font::LoadFromMemory(damaged, "cut.font", {}, &error), nullptr) << "cut at " << cut;
        EXPECT_NE(error.find("cut.font"), std::string::npos) << error;
    }
    std::vector<std::uint8_t> longer = baked;
    longer.push_back(0);
    std::string error;
    EXPECT_EQ(Font::LoadFromMemory(longer, "long.font", {}, &error), nullptr);
    EXPECT_NE(error.find("atlas"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
