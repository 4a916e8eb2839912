#include "engine/content/internal/json_document.h"

#include <vector>

namespace engine::content {
namespace {

struct Position {
    size_t line = 1;
    size_t column = 1;
};

Position PositionOf(std::string_view text, size_t offset) {
    Position p;
    if (offset > text.size()) offset = text.size();
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string At(Position p) { return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column); }

// Brackets outside strings give the nesting depth and commas the size of each
// object; refusing deep files here keeps every later walk over the document shallow.
bool WithinLimits(const std::string& file, std::string_view text, ErrorList& errors) {
    struct Open {
        bool object;
        size_t commas;
    };
    std::vector<Open> open;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (open.size() >= static_cast<size_t>(kMaxJsonDepth)) {
                errors.Add(file, At(PositionOf(text, i)),
                           "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels; refused");
                return false;
            }
            open.push_back({c == '{', 0});
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back().object && ++open.back().commas >= kMaxObjectKeys) {
            errors.Add(file, At(PositionOf(text, i)),
                       "an object with more than " + std::to_string(kMaxObjectKeys) + " keys; refused");
            return false;
        }
    }
    return true;
}

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 2: what";
// the position is given separately, so keep only the part after it.
std::string Reason(const char* what) {
    std::string_view w(what);
    size_t col = w.find("column ");
    size_t colon = col == std::string_view::npos ? w.find(": ") : w.find(": ", col);
    if (colon == std::string_view::npos) return std::string(w);
    return std::string(w.substr(colon + 2));
}

}  // namespace

std::optional<Json> ParseDocument(const std::string& file, std::string_view text, ErrorList& errors) {
    if (text.size() > kMaxFileBytes) {
        errors.Add(file, "",
                   "file of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
                       std::to_string(kMaxFileBytes) + " bytes; refused");
        return std::nullopt;
    }
    if (!WithinLimits(file, text, errors)) return std::nullopt;
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        errors.Add(file, At(PositionOf(text, offset)), "malformed JSON: " + Reason(e.what()));
    } catch (const Json::exception& e) {
        errors.Add(file, "", std::string("malformed JSON: ") + Reason(e.what()));
    }
    return std::nullopt;
}

const char* KindOf(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

}  // namespace engine::content
