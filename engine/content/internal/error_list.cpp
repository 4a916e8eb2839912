/*
 * Keeps a capped list of distinct errors and builds the paths and quoted text they carry. Add
 * filters repeats through seen_, notes the place in places_ for HasAt, and ignores further calls
 * once the closing notice is in.
 */
#include "engine/content/internal/error_list.h"

#include <cstdio>

namespace engine::content {

void ErrorList::Add(std::string_view file, std::string_view path, std::string_view message) {
    if (capped_) return;
    ContentError e{std::string(file), std::string(path), std::string(message)};
    std::string line = e.ToString();
    // Repeats are judged on the whole line, so two different messages at one place are both kept.
    if (!seen_.insert(line).second) return;
    // With a cap of 1000, 999 real errors fit and the notice takes the last place.
    if (errors_.size() + 1 >= kMaxErrors) {
        // Past this the list helps nobody, and a hostile file could grow it without end.
        errors_.push_back(
            {std::string(file), "", "too many errors; stopped reporting after " + std::to_string(kMaxErrors - 1)});
        capped_ = true;
        return;
    }
    // Must come before the move below, which can leave the strings of e empty.
    places_.emplace(e.file, e.path);
    errors_.push_back(std::move(e));
}

bool ErrorList::HasAt(std::string_view file, std::string_view path) const {
    return places_.count(std::pair<std::string, std::string>(file, path)) > 0;
}

namespace {
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
void AppendEscaped(std::string& out, std::string_view text, size_t maxChars) {
    size_t n = 0;
    for (char ch : text) {
        // The limit counts input bytes, so escapes can make the output longer than maxChars.
        if (n++ >= maxChars) {
            out += "...";
            break;
        }
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
}
}  // namespace

std::string ChildPath(std::string_view base, std::string_view key) {
    // A key that is empty, over 64 bytes or holds other characters goes in brackets: base a with
    // the key "my key" gives a["my key"].
    bool word = !key.empty() && key.size() <= 64;
    for (char c : key) word = word && IsWordChar(c);
    std::string out(base);
    if (word) {
        if (!out.empty()) out += '.';
        out += key;
    } else {
        out += "[\"";
        AppendEscaped(out, key, 64);
        out += "\"]";
    }
    return out;
}

std::string IndexPath(std::string_view base, size_t index) {
    std::string out(base);
    out += '[';
    out += std::to_string(index);
    out += ']';
    return out;
}

std::string Quote(std::string_view text) {
    std::string out = "'";
    AppendEscaped(out, text, 80);
    out += '\'';
    return out;
}

}  // namespace engine::content
