#pragma once
// What the bot tells of one level it played, for its line and the balance report.
#include <cstdint>
#include <string>

// One level the bot played.
struct LevelRecord {
    int level = 0;   // the level number the player sees
    int layout = 0;  // the layout it showed
    bool won = false;
    std::string why;     // how it ended, in words
    double seconds = 0;  // game seconds from the start of the run to its end
    int coptersMost = 0;
    int coptersEnd = 0;
    int kills = 0;
    int rammed = 0;        // copters lost to riders that reached the squad
    int obstacleHits = 0;  // copters lost to obstacles
    // On a lost level, what took the last copter or ended the fight: "obstacle",
    // "rider", "boss" or "" when the bot cannot tell; empty on a won level.
    std::string lostTo;
    int32_t moneyBefore = 0;
    int32_t moneyAfter = 0;
    int paidAtBase = 0;  // load paid into zones during the base visit
    // Copter upgrade steps bought before the run, and zones opened and upgrade levels bought with the load.
    int upgradesBought = 0;
    // What they were ("damage +1 to 2; WinBonus opened"), empty when none.
    std::string upgrades;
    // Money the copter upgrades took from the wallet (zones take the carrier's load instead).
    int32_t upgradesCost = 0;
};
