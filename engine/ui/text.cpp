#include "engine/ui/text.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {
namespace {
// The world's measure: a font installed for one run is gone with it.
struct TextMeasure {
    Text::MeasureFunction measure;
};
Text::MeasureFunction& Measure() { return Engine::State<TextMeasure>().measure; }

// Tags the label styles understand; anything else in angle brackets is text.
bool IsKnownTag(std::string_view tag) {
    if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
    for (std::string_view name : {"b", "i", "u", "s", "color", "size", "alpha", "sup", "sub", "mark"}) {
        if (tag.substr(0, name.size()) != name) continue;
        if (tag.size() == name.size() || tag[name.size()] == '=') return true;
    }
    return false;
}
}  // namespace

void Text::SetMeasureFunction(MeasureFunction measure) { Measure() = std::move(measure); }

float Text::FallbackWidth(std::string_view line, float fontSize) {
    // Counts characters, not bytes: continuation bytes of UTF-8 are skipped.
    size_t chars = 0;
    for (unsigned char c : line)
        if ((c & 0xC0) != 0x80) ++chars;
    return static_cast<float>(chars) * fontSize * 0.6f;  // about a digit's advance in the game's font
}

std::string Text::StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos && IsKnownTag(text.substr(i + 1, close - i - 1))) {
                i = close;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

float Text::preferredWidth() const {
    std::string shown = ShownText();
    float widest = 0;
    size_t start = 0;
    while (start <= shown.size()) {
        size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        std::string_view line(shown.data() + start, end - start);
        float w = Measure() ? Measure()(line, fontSize, font) : FallbackWidth(line, fontSize);
        widest = std::max(widest, w);
        start = end + 1;
    }
    return widest;
}

}  // namespace engine
