/*
 * Animates a text from what its target shows to a given end string, character by character. The
 * constructor cuts the end string into tokens once; Begin reads the start text and records where
 * its characters begin; Apply builds the text for a progress value and hands it to the target.
 * Positions are byte offsets into end_ and start_, so neither string may change while its offsets
 * are in use. Tags are copied whole and do not count as visible characters.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/tween/detail/tween_bodies.h"

namespace engine::detail {
namespace {

// Bytes in the UTF-8 character that starts with lead.
uint32_t CharBytes(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Calls emit(begin, size, isTag) for each character or whole tag of text.
template <class F>
void Tokenize(const std::string& text, bool richText, F&& emit) {
    uint32_t i = 0, n = static_cast<uint32_t>(text.size());
    while (i < n) {
        if (richText && text[i] == '<') {
            size_t close = text.find('>', i);
            // A '<' with no '>' after it falls through and counts as an ordinary character.
            if (close != std::string::npos) {
                emit(i, static_cast<uint32_t>(close + 1 - i), true);
                i = static_cast<uint32_t>(close + 1);
                continue;
            }
        }
        // The cap keeps a character cut off at the end of the string from reaching past it.
        uint32_t size = std::min(CharBytes(static_cast<unsigned char>(text[i])), n - i);
        emit(i, size, false);
        i += size;
    }
}

const char* ScrambleSet(ScrambleMode mode) {
    switch (mode) {
        case ScrambleMode::All: return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        case ScrambleMode::Uppercase: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        case ScrambleMode::Lowercase: return "abcdefghijklmnopqrstuvwxyz";
        case ScrambleMode::Numerals: return "0123456789";
        case ScrambleMode::None:
        case ScrambleMode::Custom: break;
    }
    return "";
}

}  // namespace

TextBody::TextBody(TextTarget* target, std::string end, bool richText, ScrambleMode mode, std::string chars)
    : target_(target), end_(std::move(end)), richText_(richText) {
    chars_ = mode == ScrambleMode::Custom ? std::move(chars) : std::string(ScrambleSet(mode));
    // With richText, "<b>Hi</b>" gives a tag, H, i and a tag, so endVisible_ is 2.
    Tokenize(end_, richText_, [this](uint32_t b, uint32_t s, bool tag) {
        endTokens_.push_back({b, s, tag});
        if (!tag) ++endVisible_;
    });
}

void TextBody::Begin(bool) {
    start_ = target_->GetText();
    startChars_.clear();
    Tokenize(start_, richText_, [this](uint32_t b, uint32_t, bool tag) {
        if (!tag) startChars_.push_back(b);
    });
    startChars_.push_back(static_cast<uint32_t>(start_.size()));  // the end of the last character
    buffer_.reserve(end_.size() + start_.size() + 16);
    // The largest size_t matches no revealed count, so the first Apply writes the text.
    shown_ = static_cast<size_t>(-1);
}

// Needs a non-empty chars_; Apply calls it only when scrambling, which checks that.
void TextBody::AppendScramble(size_t count) {
    for (size_t i = 0; i < count; ++i)
        buffer_.push_back(chars_[static_cast<size_t>(Random::Range(0, static_cast<int>(chars_.size())))]);
}

void TextBody::Apply(float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    const size_t startVisible = startChars_.size() - 1;
    const size_t revealed =
        f >= 1.0f ? endVisible_ : static_cast<size_t>(std::floor(f * static_cast<float>(endVisible_)));
    const bool scrambling = !chars_.empty() && f < 1.0f;
    // Scrambling skips this exit because its random characters are drawn again on each call.
    if (!scrambling && revealed == shown_) return;  // nothing changed
    shown_ = revealed;
    // The text's length moves from the start's to the end's as it is revealed.
    const size_t length =
        static_cast<size_t>(std::lround(static_cast<double>(startVisible) +
                                        (static_cast<double>(endVisible_) - startVisible) * static_cast<double>(f)));
    // Without scrambling, "abcd" to "Hi" at f = 0.5 reveals 1 character and has length 3, so tail
    // is 2 and the text is "Hbc".
    const size_t tail = length > revealed ? length - revealed : 0;

    buffer_.clear();
    size_t visible = 0, k = 0;
    for (; k < endTokens_.size(); ++k) {
        const Token& tok = endTokens_[k];
        // Stops at the first hidden character, not at the count itself, so tags just before it are
        // still copied. k stays there for the last loop.
        if (!tok.tag && visible == revealed) break;
        buffer_.append(end_, tok.begin, tok.size);
        if (!tok.tag) ++visible;
    }
    if (scrambling) {
        AppendScramble(tail);
    } else if (tail > 0 && revealed < startVisible) {
        size_t last = std::min(startVisible, revealed + tail);
        // The end entry added in Begin makes startChars_[last] valid even when last equals
        // startVisible.
        buffer_.append(start_, startChars_[revealed], startChars_[last] - startChars_[revealed]);
    }
    // Tags still to come keep the markup whole (a closing </color> and the like).
    for (; k < endTokens_.size(); ++k)
        if (endTokens_[k].tag) buffer_.append(end_, endTokens_[k].begin, endTokens_[k].size);
    target_->SetText(buffer_);
}

}  // namespace engine::detail
