#pragma once
// Upgrades held at one step for a whole bot session (--upgrade-steps), so that
// what a single step is worth can be measured: the bot buys none of the held
// ones, and the base's held zone levels make it skip the base.
#include <cstdint>
#include <string>

struct UpgradePins {
    int32_t damage = 0;      // copter damage step, from 1; 0: not held
    int32_t fireRate = 0;    // copter fire-rate step, from 1; 0: not held
    int32_t winBonus = -1;   // win-bonus zone level, from 0; -1: not held
    int32_t killBonus = -1;  // kill-bonus zone level, from 0; -1: not held

    bool AnyZone() const { return winBonus >= 0 || killBonus >= 0; }
    bool Any() const { return damage > 0 || fireRate > 0 || AnyZone(); }

    // "damage=4,firerate=10,winbonus=2,killbonus=0", any of them, each once.
    // On a bad text returns false with error saying what is wrong.
    static bool Parse(const std::string& text, UpgradePins& out, std::string& error);
    // The held ones in the same form, for the bot's first line.
    std::string Text() const;

    static constexpr int32_t kMostStep = 1000;
};

// Puts the held steps into the shared records every copter, rider and bonus
// reads, refreshes the shop's buttons, and stores them in the save so that the
// next scene is set up with them too. A scene without the game's level manager
// is left alone.
void ApplyUpgradePins(const UpgradePins& pins);
