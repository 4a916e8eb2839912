#pragma once
// Numbers to and from text, independent of the locale: the shortest text that
// reads back as the same value, and a parse that takes the whole text or
// fails. std::to_chars/from_chars where the standard library has them for
// floating point; a portable fallback where it does not (the web build's).
#include <string>
#include <string_view>

namespace engine {

// The shortest decimal text that reads back as exactly v ("0.1", "1e+20", "3").
std::string ShortestText(double v);
std::string ShortestText(float v);

// The whole of s as a number in the general format ("-1.5", "2e3"), as
// std::from_chars reads it: no leading '+' or spaces, no hex. False otherwise.
bool ParseNumberText(std::string_view s, double& out);
bool ParseNumberText(std::string_view s, float& out);

// The fallback on snprintf/strtod, used where the library lacks floating-point
// to_chars/from_chars; always built so it is tested against them.
namespace number_text_detail {
std::string PortableShortest(double v);
std::string PortableShortest(float v);
bool PortableParse(std::string_view s, double& out);
bool PortableParse(std::string_view s, float& out);
}  // namespace number_text_detail

}  // namespace engine
