/*
 * Reads the --upgrade-steps text into an UpgradePins and writes one back as text. Both directions
 * walk the same table, so a row in kKeys gives a name its field and its lowest value for Parse and
 * Text alike.
 */
#include "app/upgrade_pins.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

struct Key {
    const char* name;
    int32_t UpgradePins::*field;
    int32_t least;  // copter steps start at 1, zone levels at 0
};

constexpr Key kKeys[] = {
    {"damage", &UpgradePins::damage, 1},
    {"firerate", &UpgradePins::fireRate, 1},
    {"winbonus", &UpgradePins::winBonus, 0},
    {"killbonus", &UpgradePins::killBonus, 0},
};

const char* kForm = "damage=N, firerate=N, winbonus=N or killbonus=N split by commas";

}  // namespace

bool UpgradePins::Parse(const std::string& text, UpgradePins& out, std::string& error) {
    UpgradePins pins;
    bool seen[std::size(kKeys)] = {};
    size_t from = 0;
    // With <=, an empty text or a trailing comma still yields an empty item, which is refused:
    // "damage=4," has 9 characters, so from becomes 9 and the loop runs once more.
    while (from <= text.size()) {
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        size_t k = 0;
        while (k < std::size(kKeys) && name != kKeys[k].name) ++k;
        // Without '=' name is the whole item, so a bare "damage" matches a key and only the eq
        // test refuses it.
        if (eq == std::string::npos || k == std::size(kKeys)) {
            error = "--upgrade-steps takes " + std::string(kForm) + ", not '" + item + "'";
            return false;
        }
        if (seen[k]) {
            error = "--upgrade-steps names " + name + " twice";
            return false;
        }
        seen[k] = true;
        const std::string number = item.substr(eq + 1);
        int32_t n = 0;
        const auto r = std::from_chars(number.data(), number.data() + number.size(), n);
        // The ptr test refuses trailing characters, as in "4x"; an empty or overflowing number
        // sets ec.
        if (r.ec != std::errc() || r.ptr != number.data() + number.size() || n < kKeys[k].least || n > kMostStep) {
            error = "--upgrade-steps: " + name + " needs a " + (kKeys[k].least == 0 ? "level" : "step") + " from " +
                    std::to_string(kKeys[k].least) + " to " + std::to_string(kMostStep) + ", not '" + number + "'";
            return false;
        }
        pins.*(kKeys[k].field) = n;
        from = comma + 1;
    }
    // Reached only when every item was good, so a failed Parse leaves out as it was.
    out = pins;
    return true;
}

std::string UpgradePins::Text() const {
    std::string text;
    for (const Key& k : kKeys) {
        const int32_t v = this->*(k.field);
        // Below least means not held: damage 0 is left out, while winbonus 0 is written.
        if (v < k.least) continue;
        if (!text.empty()) text += ',';
        text += std::string(k.name) + '=' + std::to_string(v);
    }
    return text;
}
