/*
 * Turns floating-point numbers into short round-trip text and back, with two implementations. The
 * portable pair, on snprintf and strtod, is compiled in every build; the preprocessor test decides
 * whether the public functions go to it or to a second pair on std::to_chars and std::from_chars.
 * In both, a failed parse leaves the output untouched.
 */
#include "engine/core/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace number_text_detail {

namespace {
// The fewest significant digits that read back as the same value.
template <typename T>
std::string Shortest(T v) {
    char buf[64];
    // 9 significant digits tell any two floats apart and 17 any two doubles, so the last try
    // succeeds for every finite value. 0.1f stops at one digit, "0.1"; a NaN equals nothing, so it
    // runs through every try and keeps the last text.
    const int most = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= most; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (static_cast<T>(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}

// strtod reads more than from_chars does (leading spaces, '+', hex); those are refused first.
template <typename T>
bool Parse(std::string_view s, T& out) {
    if (s.empty() || s.size() > 128) return false;
    const char first = s.front();
    const bool digitOrDot = first == '.' || (first >= '0' && first <= '9');
    if (!(digitOrDot || first == '-' || first == 'i' || first == 'I' || first == 'n' || first == 'N')) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == 'x' || c == 'X' || c == 'p' || c == 'P' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
            return false;
        // A sign only leads the number or its exponent.
        if ((c == '+' || c == '-') && i > 0 && s[i - 1] != 'e' && s[i - 1] != 'E') return false;
        if (c == '+' && i == 0) return false;
    }
    // strtod needs a terminated string, which a view does not promise; the 128 limit above leaves
    // room for the null.
    char buf[130];
    s.copy(buf, s.size());
    buf[s.size()] = '\0';
    char* end = nullptr;
    const double value = std::strtod(buf, &end);
    // Fails on leftover text, as in "1.5abc", and on no number at all, as in "-".
    if (end != buf + s.size()) return false;
    out = static_cast<T>(value);
    return true;
}
}  // namespace

std::string PortableShortest(double v) { return Shortest(v); }
std::string PortableShortest(float v) { return Shortest(v); }
bool PortableParse(std::string_view s, double& out) { return Parse(s, out); }
bool PortableParse(std::string_view s, float& out) { return Parse(s, out); }

}  // namespace number_text_detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

namespace {
template <typename T>
std::string Shortest(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
template <typename T>
bool Parse(std::string_view s, T& out) {
    T value{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use without reporting an error, so for
    // "2x" only the ptr test refuses the text.
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = value;
    return true;
}
}  // namespace

std::string ShortestText(double v) { return Shortest(v); }
std::string ShortestText(float v) { return Shortest(v); }
bool ParseNumberText(std::string_view s, double& out) { return Parse(s, out); }
bool ParseNumberText(std::string_view s, float& out) { return Parse(s, out); }

#else

std::string ShortestText(double v) { return number_text_detail::PortableShortest(v); }
std::string ShortestText(float v) { return number_text_detail::PortableShortest(v); }
bool ParseNumberText(std::string_view s, double& out) { return number_text_detail::PortableParse(s, out); }
bool ParseNumberText(std::string_view s, float& out) { return number_text_detail::PortableParse(s, out); }

#endif

}  // namespace engine
