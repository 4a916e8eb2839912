#include "engine/content/internal/json_document.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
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

// A reader for the plain documents content is made of, several times quicker
// than the general parser on them: ASCII strings with the simple escapes,
// numbers, literals, arrays and objects. It gives the very value the general
// parser gives (the same number kinds, the last of repeated keys in the place
// of the first), and declines, leaving the document to the general parser and
// its messages, at anything else: an error, \u escapes, bytes past ASCII.
class QuickReader {
public:
    explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Read(Json& out) {
        Blank();
        if (!Value(out)) return false;
        Blank();
        return p_ == end_;
    }

private:
    void Blank() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool Value(Json& out) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out);
            case '[': return Array(out);
            case '"': {
                std::string str;
                if (!String(str)) return false;
                out = std::move(str);
                return true;
            }
            case 't': return Literal("true", Json(true), out);
            case 'f': return Literal("false", Json(false), out);
            case 'n': return Literal("null", Json(nullptr), out);
            default: return Number(out);
        }
    }

    bool Literal(std::string_view word, Json value, Json& out) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        out = std::move(value);
        return true;
    }

    // Nesting and keys stay within what the pre-scan allows, or the document
    // goes the long way, where the pre-scan words the refusal.
    struct Level {
        explicit Level(int& depth) : depth_(depth) { ++depth_; }
        ~Level() { --depth_; }
        int& depth_;
    };

    bool Object(Json& out) {
        Level level(depth_);
        if (depth_ > kMaxJsonDepth) return false;
        ++p_;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        Blank();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            Blank();
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!String(key)) return false;
            Blank();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            Blank();
            // As the general parser does: a repeated key keeps its first place and takes the last value.
            if (members.size() + 1 >= kMaxObjectKeys) return false;
            Json& slot = members.emplace(key, Json()).first->second;
            if (!Value(slot)) return false;
            Blank();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
        }
    }

    bool Array(Json& out) {
        Level level(depth_);
        if (depth_ > kMaxJsonDepth) return false;
        ++p_;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        Blank();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            Blank();
            items.emplace_back();
            if (!Value(items.back())) return false;
            Blank();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
        }
    }

    bool String(std::string& out) {
        ++p_;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"' && *p_ != '\\') {
            auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80) return false;
            ++p_;
        }
        out.assign(start, p_);
        while (p_ < end_ && *p_ != '"') {
            auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                out += *p_++;
                continue;
            }
            if (++p_ == end_) return false;
            switch (*p_++) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;
            }
        }
        if (p_ == end_) return false;
        ++p_;
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar, then the conversions the general parser makes.
    bool Number(Json& out) {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        bool whole = true;
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
        }
        const std::string token(start, p_);
        char* stop = nullptr;
        if (whole) {
            errno = 0;
            if (token[0] == '-') {
                const long long v = std::strtoll(token.c_str(), &stop, 10);
                if (errno == 0 && stop == token.c_str() + token.size()) {
                    out = static_cast<Json::number_integer_t>(v);
                    return true;
                }
            } else {
                const unsigned long long v = std::strtoull(token.c_str(), &stop, 10);
                if (errno == 0 && stop == token.c_str() + token.size()) {
                    out = static_cast<Json::number_unsigned_t>(v);
                    return true;
                }
            }
        }
        // Fractions, exponents and whole numbers too big for 64 bits.
        const double d = std::strtod(token.c_str(), &stop);
        // Past a double the general parser refuses the file.
        if (stop != token.c_str() + token.size() || !std::isfinite(d)) return false;
        out = d;
        return true;
    }

    const char* p_;
    const char* end_;
    int depth_ = 0;
};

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
    // The quick reader keeps to the limits itself and declines past them.
    if (Json quick; QuickReader(text).Read(quick)) return quick;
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
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

}  // namespace engine::content
