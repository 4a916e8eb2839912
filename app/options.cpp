/*
 * Turns the command line into Options and prints the help, both from one table of rows.
 * ParseOptions finds the row for each argument, fetches the text that follows if the row wants
 * one, and hands it to the row's take function, which checks it and stores it. Once all arguments
 * are read, it tests the combinations, so the order in which options are typed does not matter
 * there. The first problem ends parsing with a message in error and no Options.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/number_text.h"
#include "engine/input/input_script.h"
#include "engine/services/data_paths.h"

namespace {
// Accepts s only when all of it is a decimal number from lo to hi. The test of r.ptr against the
// end refuses "12x", and r.ec refuses an empty text or a number too big for long long. out may
// already be changed when this returns false, so callers use it only on success.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}
// Through the engine's number text: the web build's library has no from_chars for floats.
bool ParseFraction(const std::string& s, double& out) {
    // The range test is inclusive at both ends: 0 and 1 are valid skills.
    return engine::ParseNumberText(s, out) && std::isfinite(out) && out >= 0.0 && out <= 1.0;
}

// One row per option: the parser and --help both read this table, so the
// help can never leave an option out or give it a stale default.
struct OptionRow {
    const char* name;
    const char* argument;  // what follows the option, shown in the help; nullptr: a flag
    const char* help;
    std::string fallback;  // the default, shown in the help; empty: none worth saying
    // Takes the argument (nullptr for a flag); on a bad value sets error and returns false.
    std::function<bool(Options&, const std::string*, std::string&)> take;
};

// Like the other take functions whose row has an argument, it reads v without a null check;
// ParseOptions passes a text whenever the row names an argument. The upper bound keeps the cast to
// int within range.
bool TakeLevels(Options& o, const std::string* v, std::string& error) {
    long long n = 0;
    if (!ParseInt(*v, 1, 1000000, n)) {
        error = "--autoplay needs a number of levels from 1, not '" + *v + "'";
        return false;
    }
    o.autoplayLevels = static_cast<int>(n);
    o.headless = true;
    return true;
}

bool TakeSkill(Options& o, const std::string* v, std::string& error) {
    if (!ParseFraction(*v, o.botSkill)) {
        error = "--bot-skill needs a skill from 0 to 1, not '" + *v + "'";
        return false;
    }
    o.botSkillGiven = true;
    return true;
}

bool TakeSeed(Options& o, const std::string* v, std::string& error) {
    long long n = 0;
    // The number is read as a signed long long, so the largest seed accepted is INT64_MAX,
    // although the field is unsigned.
    if (!ParseInt(*v, 0, INT64_MAX, n)) {
        error = "--seed needs a whole number from 0, not '" + *v + "'";
        return false;
    }
    o.seed = static_cast<uint64_t>(n);
    o.seedGiven = true;
    return true;
}

bool TakeFrames(Options& o, const std::string* v, std::string& error) {
    long long n = 0;
    // The bound an input script's frames have too.
    if (!ParseInt(*v, 1, engine::InputScript::kMaxFrames, n)) {
        error = "--frames needs a number of frames from 1 to " + std::to_string(engine::InputScript::kMaxFrames) +
                ", not '" + *v + "'";
        return false;
    }
    o.frames = static_cast<int>(n);
    // frames alone cannot tell a typed 60 from the default that ParseOptions fills in for a
    // screenshot; this flag can.
    o.framesGiven = true;
    return true;
}

bool TakeWindow(Options& o, const std::string* v, std::string& error) {
    const size_t x = v->find('x');
    long long w = 0, h = 0;
    // Splits at the first x: "390x844" gives 390 and 844. "390x844x2" fails because the second
    // part, "844x2", is not all digits, and a missing side fails as an empty text.
    if (x == std::string::npos || !ParseInt(v->substr(0, x), 1, 16384, w) || !ParseInt(v->substr(x + 1), 1, 16384, h)) {
        error = "--window needs a size such as 390x844, not '" + *v + "'";
        return false;
    }
    o.windowWidth = static_cast<int>(w);
    o.windowHeight = static_cast<int>(h);
    return true;
}

// "120,600,1800": frames in rising order, each within --frames' range.
bool TakeShotsAt(Options& o, const std::string* v, std::string& error) {
    // Clearing first makes a repeated --shots-at replace the earlier list; otherwise its first
    // frame would have to come after the old list's last one.
    o.shotsAt.clear();
    size_t from = 0;
    // The test is <=, not <, so that an empty last piece is still read and refused: "120," leaves
    // from at 4, the text's length, and ParseInt fails on "". After a proper last number, comma is
    // the length and from goes one past it, which ends the loop. "120,120" is refused too, as each
    // frame must be greater than the one before.
    while (from <= v->size()) {
        const size_t comma = std::min(v->find(',', from), v->size());
        long long n = 0;
        if (!ParseInt(v->substr(from, comma - from), 1, engine::InputScript::kMaxFrames, n) ||
            (!o.shotsAt.empty() && n <= o.shotsAt.back())) {
            error = "--shots-at needs rising frame numbers from 1 split by commas, not '" + *v + "'";
            return false;
        }
        o.shotsAt.push_back(static_cast<int>(n));
        from = comma + 1;
    }
    return true;
}

bool TakeUpgradeSteps(Options& o, const std::string* v, std::string& error) {
    return UpgradePins::Parse(*v, o.upgradePins, error);
}

bool TakeLogLevel(Options& o, const std::string* v, std::string& error) {
    if (!engine::Log::LevelFromName(*v, o.logLevel)) {
        error = "--log-level needs diagnostic, info, warning or error, not '" + *v + "'";
        return false;
    }
    return true;
}

// The field is a template argument, so one function serves each option that stores its text
// unchecked. The same goes for TakeFlag and the plain switches.
template <std::string Options::*Field>
bool TakeText(Options& o, const std::string* v, std::string&) {
    o.*Field = *v;
    return true;
}

template <bool Options::*Field>
bool TakeFlag(Options& o, const std::string*, std::string&) {
    o.*Field = true;
    return true;
}

const std::vector<OptionRow>& Rows() {
    // Built once, on the first call, and never changed after, so the row pointers ParseOptions
    // holds stay valid. The --check-content row has no take function because ParseOptions handles
    // that option before it looks at the table; the row is there for the help. Any other row needs
    // a take function, since calling an empty std::function throws.
    static const std::vector<OptionRow> rows = {
        {"--headless", nullptr, "run without a window", "a window; headless when there is no display",
         [](Options& o, const std::string*, std::string&) { return o.headless = true; }},
        {"--autoplay", "N", "let the built-in bot play N levels, one line per level (implies --headless)",
         "a person plays", TakeLevels},
        {"--bot-skill", "S", "with --autoplay: how well the bot plays, 0 (steers at random) to 1 (its best)", "1",
         TakeSkill},
        {"--upgrade-steps", "K=N,...",
         "with --autoplay and --data-dir: hold upgrades at a step for the whole session, the bot buying none of "
         "them: damage=N, firerate=N (copter steps, from 1), winbonus=N, killbonus=N (base zone levels, from 0; "
         "the bot then skips the base)",
         "bought by the bot", TakeUpgradeSteps},
        {"--report", "FILE.csv", "with --autoplay: one CSV row per level, and a table per layout at the end", "",
         TakeText<&Options::reportFile>},
        {"--seed", "S", "seed of the random source", "1", TakeSeed},
        {"--data-dir", "DIR", "where the save data lives, and F12's screenshots", engine::DefaultDataFolder().string(),
         TakeText<&Options::dataDir>},
        {"--content", "DIR", "the game content to load", "the content beside the program",
         TakeText<&Options::contentDir>},
        {"--demo", nullptr, "show the renderer's demo scene instead of the game", "", TakeFlag<&Options::demo>},
        {"--screenshot", "FILE", "render off screen and write a PNG after --frames N frames", "",
         TakeText<&Options::screenshot>},
        {"--frames", "N", "frames to run before the screenshot or before quitting",
         "to the end of an --input record, else 60 for a screenshot, else until the window closes", TakeFrames},
        {"--window", "WxH", "the window's (or the off-screen picture's) size in screen points; 390x844 is a tall phone",
         "540x960, or the screen an --input record was made on", TakeWindow},
        {"--shots-at", "F1,F2,...",
         "with --screenshot FILE.png: also write FILE-F.png after each of these frames, on the way to --frames", "",
         TakeShotsAt},
        {"--input", "FILE", "scripted taps and drags to replay", "", TakeText<&Options::inputScript>},
        {"--record", "FILE", "write every input of the session to FILE, for --input to replay", "",
         TakeText<&Options::recordFile>},
        {"--moments", "FILE",
         "write each moment of the session (a gate passed, a copter lost, a panel shown) to FILE as FRAME NAME", "",
         TakeText<&Options::momentsFile>},
        {"--check-content", "[DIR]", "check the content and exit (0 when it holds and can start, 2 otherwise)", "",
         nullptr},
        {"--stats", nullptr, "print frame timing and draw calls", "", TakeFlag<&Options::stats>},
        {"--log-level", "LEVEL", "the lightest log lines shown: diagnostic, info, warning or error", "warning",
         TakeLogLevel},
        {"--verbose", nullptr, "show every log line (the same as --log-level diagnostic)", "",
         [](Options& o, const std::string*, std::string&) {
             o.logLevel = engine::LogLevel::Diagnostic;
             return true;
         }},
        {"--help", nullptr, "this text (also -h)", "", TakeFlag<&Options::help>},
    };
    return rows;
}

// What an option's argument is called in its error: "--seed needs a number".
std::string ArgumentWords(const OptionRow& row) {
    // row.argument must not be null, as a std::string cannot be made from a null pointer;
    // ParseOptions asks only for rows that take an argument. Where two options share a
    // placeholder, the name decides: S is a skill for --bot-skill and a number for --seed. A
    // placeholder without a case of its own, such as FILE.csv, falls through to "a file".
    const std::string a = row.argument;
    if (a == "N" && std::string(row.name) == "--autoplay") return "a number of levels";
    if (a == "N") return "a number of frames";
    if (a == "F1,F2,...") return "a list of frames";
    if (a == "WxH") return "a size like 390x844";
    if (a == "K=N,...") return "a list such as damage=4,firerate=10";
    if (a == "S" && std::string(row.name) == "--bot-skill") return "a skill from 0 to 1";
    if (a == "S") return "a number";
    if (a == "DIR") return "a folder";
    if (a == "LEVEL") return "a level name";
    if (a == "WxH") return "a size WxH";
    if (a == "FILE" && std::string(row.name) == "--screenshot") return "a file name";
    return "a file";
}
}  // namespace

std::string UsageText() {
    std::string text =
        "usage: copters [options]\n"
        "  (no options)            play in a window; the mouse is the finger. R restarts, F11 triple speed,\n"
        "                          F12 saves a screenshot into the data folder, Escape quits; saving a content\n"
        "                          file (or F5) reloads the content and starts the level over from it\n";
    for (const OptionRow& row : Rows()) {
        std::string left = std::string("  ") + row.name + (row.argument ? std::string(" ") + row.argument : "");
        // Pads the left column to 26 characters so the help texts line up: "  --seed S" has 10 and
        // gets 16 spaces. An entry of 26 or more gets a single space, so it never runs into its
        // help text.
        if (left.size() < 26) left.resize(26, ' ');
        else left += ' ';
        text += left + row.help;
        if (!row.fallback.empty()) text += " (default: " + row.fallback + ")";
        text += "\n";
    }
    return text;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--check-content") {
            // Its folder is optional: a following option is not its folder.
            o.checkContent = true;
            // rfind with position 0 tests only the start of the text. "--check-content --stats"
            // leaves --stats to be read as the next option, while "--check-content maps" takes
            // maps as the folder and skips it. With no folder, contentDir keeps what an earlier
            // --content put there.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                if (args[i + 1].empty()) {
                    error = "--check-content needs a folder or nothing, not an empty text";
                    return std::nullopt;
                }
                o.contentDir = args[++i];
            }
            continue;
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : Rows())
            if (a == r.name || (a == "-h" && std::string(r.name) == "--help")) row = &r;
        if (!row) {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
        const std::string* value = nullptr;
        if (row->argument) {
            if (i + 1 >= args.size()) {
                error = a + " needs " + ArgumentWords(*row);
                return std::nullopt;
            }
            if (args[i + 1].empty()) {
                // `--screenshot ""` from a script with an unset variable: say so rather than guess.
                error = a + " needs " + ArgumentWords(*row) + ", not an empty text";
                return std::nullopt;
            }
            // Moves i past the argument, so the loop does not read it again as an option. A flag
            // leaves value null.
            value = &args[++i];
        }
        if (!row->take(o, value, error)) return std::nullopt;
    }
    // A frame count of 0 can only mean that --frames was not given, as TakeFrames starts at 1.
    // This waits until all arguments are read, so --frames may come after --screenshot.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
    if (!o.shotsAt.empty() && o.screenshot.empty()) {
        error = "--shots-at needs --screenshot FILE: it names the pictures after that file";
        return std::nullopt;
    }
    // The list is in rising order, so checking its last frame covers the rest. "--frames 300
    // --shots-at 120,600" is refused because 600 is past 300. Without --frames the test is
    // skipped, so the default of 60 refuses nothing.
    if (!o.shotsAt.empty() && o.framesGiven && o.shotsAt.back() > o.frames) {
        error = "--shots-at asks for frame " + std::to_string(o.shotsAt.back()) + ", past --frames " +
                std::to_string(o.frames);
        return std::nullopt;
    }
    // Both describe the bot's levels: without it they would be silently ignored.
    if (o.autoplayLevels == 0 && !o.reportFile.empty()) {
        error = "--report needs --autoplay N: it reports the levels the bot plays";
        return std::nullopt;
    }
    // The flag is tested rather than the value, because a typed skill of 1 equals the default.
    if (o.autoplayLevels == 0 && o.botSkillGiven) {
        error = "--bot-skill needs --autoplay N: it sets how well the bot plays";
        return std::nullopt;
    }
    if (o.upgradePins.Any() && o.autoplayLevels == 0) {
        error = "--upgrade-steps needs --autoplay N: it holds the steps the bot plays with";
        return std::nullopt;
    }
    // Held steps are not the player's game: they go into a save of their own.
    if (o.upgradePins.Any() && o.dataDir.empty()) {
        error = "--upgrade-steps needs --data-dir DIR, so that the held steps stay out of the player's save";
        return std::nullopt;
    }
    // The report name is known to be set here, so unset --record and --input names, which are
    // empty, cannot match it. The moments check below relies on the same guard.
    if (!o.reportFile.empty() && (o.reportFile == o.recordFile || o.reportFile == o.inputScript)) {
        error = "--report names the file of --record or --input; report into another file";
        return std::nullopt;
    }
    if (!o.momentsFile.empty() &&
        (o.momentsFile == o.recordFile || o.momentsFile == o.inputScript || o.momentsFile == o.reportFile)) {
        error = "--moments names the file of --record, --input or --report; write the moments into another file";
        return std::nullopt;
    }
    return o;
}
