/*
 * Builds input scripts, either from text or through calls in code, as a list of timed actions.
 * Load reads a file and passes it to Parse, which takes each line through the same steps: cut the
 * comment, split into words, check the time, look up the action, then check what follows it. The
 * first bad line ends parsing with a message naming source and line, and no partial script is
 * returned. The building calls append through Add, which makes none of these checks.
 */
#include "engine/input/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {
namespace {

// The views point into the caller's text, so that text must outlive them. Carriage returns count
// as blanks; otherwise the last word of a line ending in CR LF would carry one and match no action
// or key.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A finite number that also fits a float: "nan", "inf" and 1e39 would send
// the pointer, and whatever it steers, off to nowhere for the rest of the run.
bool ParseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    // std::from_chars does not accept a leading plus, so it is dropped first.
    if (s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The pointer test demands that the whole word was used: "12px" parses as 12 but stops at 'p'
    // and is refused.
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out) &&
           std::fabs(out) <= std::numeric_limits<float>::max();
}

// A word of the script as a message shows it: bytes that are not printable
// ASCII (a binary file given by mistake) as \xNN, so the terminal stays sane.
std::string Shown(std::string_view word) {
    static constexpr char kHex[] = "0123456789abcdef";
    constexpr size_t kMaxShown = 40;
    std::string out;
    for (size_t i = 0; i < word.size() && i < kMaxShown; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        // The backslash is escaped as well, so a "\x" in the message always marks a replaced byte
        // and never text from the script. Byte 0x1B comes out as \x1b, its high four bits giving
        // the '1' and its low four the 'b'.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    if (word.size() > kMaxShown) out += "...";
    return out;
}

// One action word, what it does and which arguments Parse must find after it.
struct Command {
    std::string_view name;
    InputScriptLine::Action action;
    enum class Args { Point, OptionalPoint, KeyName, None } args;
};
// "drag" and "move" share one action. Only "release" may leave its point out.
constexpr Command kCommands[] = {
    {"press", InputScriptLine::Action::Press, Command::Args::Point},
    {"drag", InputScriptLine::Action::Move, Command::Args::Point},
    {"move", InputScriptLine::Action::Move, Command::Args::Point},
    {"release", InputScriptLine::Action::Release, Command::Args::OptionalPoint},
    {"tap", InputScriptLine::Action::Tap, Command::Args::Point},
    {"key", InputScriptLine::Action::KeyTap, Command::Args::KeyName},
    {"keydown", InputScriptLine::Action::KeyDown, Command::Args::KeyName},
    {"keyup", InputScriptLine::Action::KeyUp, Command::Args::KeyName},
    {"end", InputScriptLine::Action::End, Command::Args::None},
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& sourceName,
                                              std::string* error) {
    InputScript script;
    // Order is checked for each clock on its own, since seconds and frames can't be compared here:
    // t=2 followed by f=10 passes, but t=2 followed by t=1 does not.
    double lastSeconds = 0, lastFrame = 0;
    int lineNumber = 0;
    size_t pos = 0;
    // A last line without a newline sets pos to size + 1, which ends the loop. Empty text gets one
    // blank pass and yields a valid script with no lines.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // This also skips the header and the "# t=" notes that InputRecorder writes.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;

        auto fail = [&](const std::string& what) -> std::optional<InputScript> {
            if (error) *error = sourceName + ":" + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };

        InputScriptLine out;
        out.sourceLine = lineNumber;
        std::string_view when = w[0];
        // A bare "t=" is too short for this test and gets the message about a missing time.
        if (when.size() > 2 && (when.substr(0, 2) == "t=" || when.substr(0, 2) == "f=")) {
            out.clock = when[0] == 't' ? InputScriptLine::Clock::Seconds : InputScriptLine::Clock::Frame;
            if (!ParseNumber(when.substr(2), out.at) || out.at < 0)
                return fail("bad time '" + Shown(when) + "'; expected t=SECONDS or f=FRAME, a finite number, not negative");
            if (out.clock == InputScriptLine::Clock::Frame && out.at != static_cast<double>(static_cast<int64_t>(out.at)))
                return fail("frame '" + Shown(when) + "' is not a whole number");
        } else {
            return fail("line starts with '" + Shown(when) +
                        "'; expected a time first (t=SECONDS or f=FRAME), e.g. t=0.5 press 270 300");
        }
        double& last = out.clock == InputScriptLine::Clock::Seconds ? lastSeconds : lastFrame;
        // Equal times are allowed, so several actions can share a frame and keep the order they
        // were written in.
        if (out.at < last) return fail("time " + Shown(when) + " is earlier than a line before it; lines run in order");
        last = out.at;

        if (w.size() < 2) return fail("missing action after " + Shown(when) +
                                      "; expected press, drag, move, release, tap, key, keydown, keyup or end");
        const Command* cmd = nullptr;
        // Action words must match exactly, case included, unlike key names.
        for (const Command& c : kCommands)
            if (w[1] == c.name) cmd = &c;
        if (!cmd)
            return fail("unknown action '" + Shown(w[1]) +
                        "'; expected press, drag, move, release, tap, key, keydown or keyup");
        out.action = cmd->action;
        // The first two words are the time and the action; w.size() is at least 2 here, so this
        // can't wrap.
        size_t argc = w.size() - 2;
        switch (cmd->args) {
            case Command::Args::Point:
            case Command::Args::OptionalPoint: {
                if (cmd->args == Command::Args::OptionalPoint && argc == 0) break;
                double x = 0, y = 0;
                // The count is tested first, so w[2] and w[3] are read only when they exist.
                if (argc != 2 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y))
                    return fail(std::string(cmd->name) + " needs a screen point: two finite numbers X Y in pixels");
                out.position = Vec2(static_cast<float>(x), static_cast<float>(y));
                out.hasPosition = true;
                break;
            }
            case Command::Args::None:
                if (argc != 0) return fail(std::string(cmd->name) + " takes nothing after it");
                break;
            case Command::Args::KeyName: {
                if (argc != 1) return fail(std::string(cmd->name) + " needs one key name, e.g. key R");
                std::optional<Key> k = KeyFromName(w[2]);
                if (!k) return fail("unknown key '" + Shown(w[2]) + "'; e.g. R, F11, Escape, Space, UpArrow, 0");
                out.key = *k;
                break;
            }
        }
        script.lines_.push_back(out);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    // Binary mode keeps the bytes as they are in the file; Words deals with carriage returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open the input script";
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // The path doubles as the source name, so errors read "path:line: ...". The temporary text may
    // go after this call because script lines hold no views into it.
    return Parse(s.str(), path, error);
}

// Only the very last line counts, and only on the frame clock: "t=5 end" gives nothing, as does an
// end line with others after it.
std::optional<int64_t> InputScript::endFrame() const {
    if (lines_.empty() || lines_.back().action != InputScriptLine::Action::End ||
        lines_.back().clock != InputScriptLine::Clock::Frame)
        return std::nullopt;
    return static_cast<int64_t>(lines_.back().at);
}

// Takes the line as given, so the caller must keep times in order. Returning the script lets calls
// be chained.
InputScript& InputScript::Add(InputScriptLine line) {
    lines_.push_back(line);
    return *this;
}

namespace {
// Leaves the clock at its default of seconds and sourceLine at 0, which marks a line built in
// code.
InputScriptLine At(double seconds, InputScriptLine::Action a) {
    InputScriptLine l;
    l.at = seconds;
    l.action = a;
    return l;
}
}  // namespace

InputScript& InputScript::PressAt(double seconds, Vec2 p) {
    InputScriptLine l = At(seconds, InputScriptLine::Action::Press);
    l.position = p;
    l.hasPosition = true;
    return Add(l);
}
InputScript& InputScript::MoveAt(double seconds, Vec2 p) {
    InputScriptLine l = At(seconds, InputScriptLine::Action::Move);
    l.position = p;
    l.hasPosition = true;
    return Add(l);
}
// With hasPosition left false, the release happens wherever the pointer is.
InputScript& InputScript::ReleaseAt(double seconds) { return Add(At(seconds, InputScriptLine::Action::Release)); }
InputScript& InputScript::KeyAt(double seconds, Key key) {
    InputScriptLine l = At(seconds, InputScriptLine::Action::KeyTap);
    l.key = key;
    return Add(l);
}

}  // namespace engine
