/*
 * Maps keys to names and back through one table indexed by the enumerator's value. KeyFromName
 * tries that table, then the "Alpha" digits, then the aliases, while KeyName gives only the
 * table's spelling, so "enter" becomes Key::Return and comes back as "Return".
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {
// Must follow the order of Key exactly, since position is the only link. A name too many fails to
// compile, but one too few leaves an empty last entry.
constexpr std::array<std::string_view, kKeyCount> kNames{
    "A",      "B",   "C",         "D",       "E",         "F",         "G",          "H",   "I",      "J",
    "K",      "L",   "M",         "N",       "O",         "P",         "Q",          "R",   "S",      "T",
    "U",      "V",   "W",         "X",       "Y",         "Z",         "0",          "1",   "2",      "3",
    "4",      "5",   "6",         "7",       "8",         "9",         "F1",         "F2",  "F3",     "F4",
    "F5",     "F6",  "F7",        "F8",      "F9",        "F10",       "F11",        "F12", "Escape", "Space",
    "Return", "Tab", "Backspace", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct Alias {
    std::string_view name;
    Key key;
};
constexpr Alias kAliases[] = {
    {"Esc", Key::Escape},     {"Enter", Key::Return},   {"Up", Key::UpArrow},
    {"Down", Key::DownArrow}, {"Left", Key::LeftArrow}, {"Right", Key::RightArrow},
};
}  // namespace

std::string_view KeyName(Key key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (SameIgnoringCase(name, kNames[static_cast<size_t>(i)])) return static_cast<Key>(i);
    // "Alpha7" adds 7 to Key::Alpha0, so the ten digit keys must stay consecutive. The length test
    // comes first to keep name[5] in range.
    if (name.size() == 6 && SameIgnoringCase(name.substr(0, 5), "Alpha") && name[5] >= '0' && name[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[5] - '0'));
    for (const Alias& a : kAliases)
        if (SameIgnoringCase(name, a.name)) return a.key;
    return std::nullopt;
}

}  // namespace engine
