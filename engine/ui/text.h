#pragma once
// Text: a label on a screen element. fontSize is in canvas units (the line's
// height at the reference resolution). With richText, tags such as <b>,
// <color=#ff0000> and <size=40> style the text and are not shown. An outline
// (outlineWidth a share of fontSize, 0: none) rings the letters in
// outlineColor, so the text reads on any ground; it fades with the text.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Graphic, public TextTarget {
public:
    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool richText = true;
    std::string font;  // empty: the game's font
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("richText", richText);
        v("font", font);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
        v("raycastTarget", raycastTarget);
    }

    // The text seam that text tweens use.
    std::string GetText() const override { return text; }
    void SetText(const std::string& t) override { text = t; }

    // What is shown: the text without its tags when richText is on.
    std::string ShownText() const { return richText ? StripRichText(text) : text; }
    // Width of the widest line at fontSize, canvas units.
    float preferredWidth() const;

    // Measures one line of shown text. The font module installs the real one;
    // until then (and headless) a fixed advance per character stands in. The
    // measure belongs to the running world.
    using MeasureFunction = std::function<float(std::string_view line, float fontSize, const std::string& font)>;
    static void SetMeasureFunction(MeasureFunction measure);
    static float FallbackWidth(std::string_view line, float fontSize);
    static std::string StripRichText(std::string_view text);
};

}  // namespace engine

COPTERS_ENUM(engine::TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
             "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
