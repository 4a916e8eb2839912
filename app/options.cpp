#include "app/options.h"

#include <charconv>
#include <cmath>

#include "engine/core/number_text.h"

namespace {
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}
// Through the engine's number text: the web build's library has no from_chars for floats.
bool ParseFraction(const std::string& s, double& out) {
    return engine::ParseNumberText(s, out) && std::isfinite(out) && out >= 0.0 && out <= 1.0;
}
}  // namespace

const char* UsageText() {
    return "usage: copters [options]\n"
           "  (no options)            play in a window; the mouse is the finger\n"
           "  --headless              run without a window (the default when there is no display)\n"
           "  --autoplay N            let the built-in bot play N levels, one line per level\n"
           "  --bot-skill S           how well the bot plays, 0 (steers at random) to 1 (its best, the default)\n"
           "  --report FILE.csv       with --autoplay: one CSV row per level, and a table per layout at the end\n"
           "  --seed S                seed of the random source (default 1)\n"
           "  --data-dir DIR          where the save data lives (default: the user's data folder)\n"
           "  --content DIR           the game content to load (default: the content beside the program)\n"
           "  --demo                  show the renderer's demo scene instead of the game\n"
           "  --screenshot FILE       render off screen and write a PNG after --frames N frames\n"
           "  --frames N              frames to run before the screenshot or before quitting\n"
           "  --window WxH            the window's size in screen points (390x844 is a tall phone)\n"
           "  --input FILE            scripted taps and drags to replay\n"
           "  --record FILE           write every input of the session to FILE, for --input to replay\n"
           "  --check-content [DIR]   check the content and exit (0 when it holds and can start, 2 otherwise)\n"
           "  --stats                 print frame timing and draw calls\n"
           "  --help                  this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    auto need = [&](size_t& i, const char* what) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = std::string(args[i]) + " needs " + what;
            return nullptr;
        }
        if (args[i + 1].empty()) {
            // `--screenshot ""` from a script with an unset variable: say so rather than guess.
            error = std::string(args[i]) + " needs " + what + ", not an empty text";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            const std::string* v = need(i, "a number of levels");
            if (!v) return std::nullopt;
            if (!ParseInt(*v, 1, 1000000, n)) {
                error = "--autoplay needs a number of levels from 1, not '" + *v + "'";
                return std::nullopt;
            }
            o.autoplayLevels = static_cast<int>(n);
            o.headless = true;
        } else if (a == "--bot-skill") {
            const std::string* v = need(i, "a skill from 0 to 1");
            if (!v) return std::nullopt;
            if (!ParseFraction(*v, o.botSkill)) {
                error = "--bot-skill needs a skill from 0 to 1, not '" + *v + "'";
                return std::nullopt;
            }
            o.botSkillGiven = true;
        } else if (a == "--report") {
            const std::string* v = need(i, "a file");
            if (!v) return std::nullopt;
            o.reportFile = *v;
        } else if (a == "--seed") {
            const std::string* v = need(i, "a number");
            if (!v) return std::nullopt;
            if (!ParseInt(*v, 0, INT64_MAX, n)) {
                error = "--seed needs a whole number from 0, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint64_t>(n);
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            const std::string* v = need(i, "a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--content") {
            const std::string* v = need(i, "a folder");
            if (!v) return std::nullopt;
            o.contentDir = *v;
        } else if (a == "--screenshot") {
            const std::string* v = need(i, "a file name");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--frames") {
            const std::string* v = need(i, "a number of frames");
            if (!v) return std::nullopt;
            if (!ParseInt(*v, 1, 100000000, n)) {
                error = "--frames needs a number of frames from 1, not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--window") {
            const std::string* v = need(i, "a size WxH");
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v->substr(0, x), 1, 16384, w) ||
                !ParseInt(v->substr(x + 1), 1, 16384, h)) {
                error = "--window needs a size such as 390x844, not '" + *v + "'";
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--input") {
            const std::string* v = need(i, "a file");
            if (!v) return std::nullopt;
            o.inputScript = *v;
        } else if (a == "--record") {
            const std::string* v = need(i, "a file");
            if (!v) return std::nullopt;
            o.recordFile = *v;
        } else if (a == "--check-content") {
            o.checkContent = true;
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                if (args[i + 1].empty()) {
                    error = "--check-content needs a folder or nothing, not an empty text";
                    return std::nullopt;
                }
                o.contentDir = args[++i];
            }
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
    // Both describe the bot's levels: without it they would be silently ignored.
    if (o.autoplayLevels == 0 && !o.reportFile.empty()) {
        error = "--report needs --autoplay N: it reports the levels the bot plays";
        return std::nullopt;
    }
    if (o.autoplayLevels == 0 && o.botSkillGiven) {
        error = "--bot-skill needs --autoplay N: it sets how well the bot plays";
        return std::nullopt;
    }
    if (!o.reportFile.empty() && (o.reportFile == o.recordFile || o.reportFile == o.inputScript)) {
        error = "--report names the file of --record or --input; report into another file";
        return std::nullopt;
    }
    return o;
}
