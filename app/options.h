#pragma once
// The `copters` program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/upgrade_pins.h"
#include "engine/core/log.h"

struct Options {
    bool headless = false;
    int autoplayLevels = 0;  // 0: a person plays
    double botSkill = 1.0;   // the bot's skill, 0 (steers at random) to 1 (its best)
    bool botSkillGiven = false;
    UpgradePins upgradePins;  // upgrades held at a step for the bot's session
    std::string reportFile;   // the balance report: one CSV row per level the bot plays
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;     // empty: the user's data folder
    std::string contentDir;  // empty: the content folder found from the program's location
    bool demo = false;       // the renderer's demo scene instead of the game; needs no content
    std::string screenshot;  // write a PNG after `frames` frames and quit
    int frames = 0;
    bool framesGiven = false;  // without --frames a replay runs to its record's end
    int windowWidth = 0;       // screen points; 0: the window's own portrait size
    int windowHeight = 0;
    std::vector<int> shotsAt;  // with a screenshot: frames also written on the way, as NAME-FRAME.png
    std::string inputScript;   // scripted taps and drags
    std::string recordFile;    // where every input of the session is written, in the --input form
    std::string momentsFile;   // where the session's moments are written, each with its frame
    bool checkContent = false;
    bool stats = false;
    bool help = false;
    engine::LogLevel logLevel = engine::LogLevel::Warning;  // the lightest log lines shown
};


// Parses argv; on a bad argument returns nothing and sets error to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// The --help text, every option with its default.
std::string UsageText();
