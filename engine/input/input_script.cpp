/*
 * Turns script text into a checked list of timed actions, or into one error that names the source
 * and the line. Load reads a file in chunks and Parse takes text from memory; both feed a
 * LineSplitter, which hands each finished line to a ScriptReader. The reader holds what spans
 * lines: the last time on each clock, the line of the end action and the script so far. The first
 * bad line stops the work. Finish has to follow the last Feed, and Take comes after it. The
 * builder methods at the bottom append straight to the list, past these checks.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/number_text.h"

namespace engine {
namespace {

// The words are views into line, so they last only as long as its storage does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of a line leave start equal to i; without this test they would add an
        // empty word and upset the argument count.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A finite number that also fits a float: "nan", "inf" and 1e39 would send
// the pointer, and whatever it steers, off to nowhere for the rest of the run.
bool ParseNumber(std::string_view s, double& out) {
    // Has to come before front(), which is undefined on an empty view.
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    return ParseNumberText(s, out) && std::isfinite(out) &&
           std::fabs(out) <= static_cast<double>(std::numeric_limits<float>::max());
}

// A word of the script as a message shows it: bytes that are not printable
// ASCII (a binary file given by mistake) as \xNN, so the terminal stays sane.
std::string Shown(std::string_view word) {
    static constexpr char kHex[] = "0123456789abcdef";
    constexpr size_t kMaxShown = 40;
    std::string out;
    for (size_t i = 0; i < word.size() && i < kMaxShown; ++i) {
        // Unsigned, so that a byte such as 0xE9 gives the table indexes 14 and 9 and shows as
        // \xe9; a negative char would index before the table. A backslash is escaped as well, so
        // "\x" in a message always marks an escaped byte.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    // The limit counts bytes of the word, not of the output: 40 unprintable bytes show as 160
    // characters.
    if (word.size() > kMaxShown) out += "...";
    return out;
}

// One word of the script language, the action it stands for and the shape of its arguments, which
// picks the case in ReadArguments.
struct Command {
    std::string_view name;
    InputScriptLine::Action action;
    enum class Args { Point, OptionalPoint, KeyName, Size, None } args;
};
// "drag" and "move" give the same action; the recorder writes "drag".
constexpr Command kCommands[] = {
    {"press", InputScriptLine::Action::Press, Command::Args::Point},
    {"drag", InputScriptLine::Action::Move, Command::Args::Point},
    {"move", InputScriptLine::Action::Move, Command::Args::Point},
    {"release", InputScriptLine::Action::Release, Command::Args::OptionalPoint},
    {"tap", InputScriptLine::Action::Tap, Command::Args::Point},
    {"key", InputScriptLine::Action::KeyTap, Command::Args::KeyName},
    {"keydown", InputScriptLine::Action::KeyDown, Command::Args::KeyName},
    {"keyup", InputScriptLine::Action::KeyUp, Command::Args::KeyName},
    {"screen", InputScriptLine::Action::Screen, Command::Args::Size},
    {"end", InputScriptLine::Action::End, Command::Args::None},
};
// Larger than any display; a screen line past it is a broken file.
constexpr int kMaxScreenSide = 65536;

// Reads a script line by line, so a file is never held whole: each line is
// checked as it comes, and what follows an end line is refused.
class ScriptReader {
public:
    ScriptReader(const std::string& sourceName, std::string* error) : source_(sourceName), error_(error) {}

    // False (error set) on a bad line.
    bool Line(std::string_view line, int64_t lineNumber);
    bool Fail(int64_t lineNumber, const std::string& what) {
        if (error_) *error_ = source_ + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    }
    // Moves the script out, so it is called once, after the last line has passed.
    InputScript Take() { return std::move(script_); }

private:
    // Line's steps: the time a line starts with, then its action's arguments.
    bool ReadTime(std::string_view when, int64_t lineNumber, InputScriptLine& out);
    bool ReadArguments(const Command& cmd, const std::vector<std::string_view>& w, int64_t lineNumber,
                       InputScriptLine& out);

    std::string source_;
    // May be null; Fail then only returns false.
    std::string* error_;
    InputScript script_;
    // Each clock has its own last time, since seconds and frames can't be compared here: "f=10"
    // may follow "t=20", but a later "t=19" is refused.
    double lastSeconds_ = 0, lastFrame_ = 0;
    int64_t endLine_ = 0;  // the line of an end action, once read
};

bool ScriptReader::ReadTime(std::string_view when, int64_t lineNumber, InputScriptLine& out) {
    auto fail = [&](const std::string& what) { return Fail(lineNumber, what); };
    // The size test refuses a bare "t=" or "f=" with no number after it.
    if (when.size() > 2 && (when.substr(0, 2) == "t=" || when.substr(0, 2) == "f=")) {
        out.clock = when[0] == 't' ? InputScriptLine::Clock::Seconds : InputScriptLine::Clock::Frame;
        if (!ParseNumber(when.substr(2), out.at) || out.at < 0)
            return fail("bad time '" + Shown(when) + "'; expected t=SECONDS or f=FRAME, a finite number, not negative");
        if (out.clock == InputScriptLine::Clock::Frame) {
            // The range first: converting a number past int64 to one is undefined.
            if (out.at > static_cast<double>(InputScript::kMaxFrames))
                return fail("frame '" + Shown(when) + "' is out of range; a script runs at most " +
                            std::to_string(InputScript::kMaxFrames) + " frames, as --frames does");
            if (out.at != std::floor(out.at)) return fail("frame '" + Shown(when) + "' is not a whole number");
        }
    } else {
        return fail("line starts with '" + Shown(when) +
                    "'; expected a time first (t=SECONDS or f=FRAME), e.g. t=0.5 press 270 300");
    }
    double& last = out.clock == InputScriptLine::Clock::Seconds ? lastSeconds_ : lastFrame_;
    // Equal times pass, so several actions can share one frame, as the recorder's lines do.
    if (out.at < last) return fail("time " + Shown(when) + " is earlier than a line before it; lines run in order");
    last = out.at;
    return true;
}

bool ScriptReader::ReadArguments(const Command& cmd, const std::vector<std::string_view>& w, int64_t lineNumber,
                                 InputScriptLine& out) {
    auto fail = [&](const std::string& what) { return Fail(lineNumber, what); };
    // Words after the time and the action: "t=0.5 press 270 300" has four, so argc is 2. Line has
    // made sure there are at least two words, otherwise this unsigned subtraction would wrap.
    size_t argc = w.size() - 2;
    switch (cmd.args) {
        case Command::Args::Point:
        case Command::Args::OptionalPoint: {
            // A release with no point sets neither position nor hasPosition.
            if (cmd.args == Command::Args::OptionalPoint && argc == 0) break;
            double x = 0, y = 0;
            if (argc != 2 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y))
                return fail(std::string(cmd.name) + " needs a screen point: two finite numbers X Y in pixels");
            out.position = Vec2(static_cast<float>(x), static_cast<float>(y));
            out.hasPosition = true;
            break;
        }
        case Command::Args::Size: {
            double x = 0, y = 0;
            // argc is tested first, which keeps w[2] and w[3] in range. Whole numbers up to the
            // limit are exact in a float, so the size loses nothing when stored as a Vec2.
            if (argc != 2 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y) || x < 1 || y < 1 || x > kMaxScreenSide ||
                y > kMaxScreenSide || x != std::floor(x) || y != std::floor(y))
                return fail(std::string(cmd.name) +
                            " needs the screen's size: two whole numbers WIDTH HEIGHT from 1 to " +
                            std::to_string(kMaxScreenSide));
            out.position = Vec2(static_cast<float>(x), static_cast<float>(y));
            out.hasPosition = true;
            break;
        }
        case Command::Args::None:
            if (argc != 0) return fail(std::string(cmd.name) + " takes nothing after it");
            break;
        case Command::Args::KeyName: {
            if (argc != 1) return fail(std::string(cmd.name) + " needs one key name, e.g. key R");
            std::optional<Key> k = KeyFromName(w[2]);
            if (!k) return fail("unknown key '" + Shown(w[2]) + "'; e.g. R, F11, Escape, Space, UpArrow, 0");
            out.key = *k;
            break;
        }
    }
    return true;
}

bool ScriptReader::Line(std::string_view line, int64_t lineNumber) {
    // A '#' starts a comment anywhere in a line, which is how the recorder's "# t=" notes are
    // dropped.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> w = Words(line);
    // Blank and comment lines return before the end check, so they may still follow an end line.
    if (w.empty()) return true;
    auto fail = [&](const std::string& what) { return Fail(lineNumber, what); };
    if (endLine_ != 0)
        return fail("a line after the end on line " + std::to_string(endLine_) +
                    "; end marks where the session stopped and is the last line");
    // Tested before the line is added, so a script of exactly kMaxLines actions passes and the
    // next action fails.
    if (script_.lines().size() >= InputScript::kMaxLines)
        return fail("more than " + std::to_string(InputScript::kMaxLines) + " actions; refused");

    InputScriptLine out;
    // Line numbers are counted in 64 bits; one too large for an int is held at the int's maximum
    // instead of wrapping.
    out.sourceLine = static_cast<int>(std::min<int64_t>(lineNumber, std::numeric_limits<int>::max()));
    const std::string_view when = w[0];
    if (!ReadTime(when, lineNumber, out)) return false;

    if (w.size() < 2)
        return fail("missing action after " + Shown(when) +
                    "; expected press, drag, move, release, tap, key, keydown, keyup, screen or end");
    const Command* cmd = nullptr;
    for (const Command& c : kCommands)
        if (w[1] == c.name) cmd = &c;
    if (!cmd)
        return fail("unknown action '" + Shown(w[1]) +
                    "'; expected press, drag, move, release, tap, key, keydown, keyup, screen or end");
    out.action = cmd->action;
    if (!ReadArguments(*cmd, w, lineNumber, out)) return false;
    if (out.action == InputScriptLine::Action::End) {
        if (out.clock != InputScriptLine::Clock::Frame)
            return fail("end needs a frame, f=N end: it marks the frame the recorded session stopped on");
        // Line numbers start at 1, so 0 can mean that no end has been read.
        endLine_ = lineNumber;
    }
    script_.Add(out);
    return true;
}

// Splits text into lines at LF, CR or CR LF, handing each to the reader; the
// last piece waits in `line` for more (a stream) or for the end.
class LineSplitter {
public:
    explicit LineSplitter(ScriptReader& reader) : reader_(reader) {}

    // afterCr_ outlives the call, so a CR LF cut in two by a chunk boundary still ends one line.
    // In "a\r\nb" the CR ends "a", the LF is skipped and "b" stays in line_.
    bool Feed(std::string_view chunk) {
        for (char c : chunk) {
            if (c == '\n' && afterCr_) {
                afterCr_ = false;  // the LF of a CR LF: the line has ended already
                continue;
            }
            afterCr_ = c == '\r';
            if (c == '\n' || c == '\r') {
                if (!EndLine()) return false;
                continue;
            }
            // Checked before the byte is appended, so line_ never grows past the limit, even for a
            // file with no line breaks. number_ counts finished lines, hence the + 1 for the one
            // being read.
            if (line_.size() >= InputScript::kMaxLineBytes)
                return reader_.Fail(number_ + 1, "line longer than " + std::to_string(InputScript::kMaxLineBytes) +
                                                     " bytes; refused (is this an input script?)");
            line_ += c;
        }
        return true;
    }
    // Hands over a last line that has no line break; when nothing is waiting there is nothing to
    // check.
    bool Finish() { return line_.empty() || EndLine(); }

private:
    bool EndLine() {
        ++number_;
        // The reader gets a view of line_, so it must be done with it before the clear below.
        bool ok = reader_.Line(line_, number_);
        line_.clear();
        return ok;
    }
    ScriptReader& reader_;
    std::string line_;
    int64_t number_ = 0;
    bool afterCr_ = false;
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& sourceName,
                                              std::string* error) {
    ScriptReader reader(sourceName, error);
    LineSplitter lines(reader);
    if (!lines.Feed(text) || !lines.Finish()) return std::nullopt;
    return reader.Take();
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::error_code ec;
    // Asked first because on some platforms fopen opens a folder for reading and only the read
    // fails. With ec the call doesn't throw; a missing path gives false and is reported by the
    // fopen test below.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = path + ": is a folder, not an input script";
        return std::nullopt;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = path + ": cannot open the input script";
        return std::nullopt;
    }
    ScriptReader reader(path, error);
    LineSplitter lines(reader);
    char buffer[1 << 14];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, f);
        if (got > 0 && !lines.Feed(std::string_view(buffer, got))) {
            ok = false;
            break;
        }
        // A short read means the end of the file or an error, which ferror tells apart below. A
        // file of exactly 16384 bytes takes a second read that returns 0.
        if (got < sizeof buffer) break;
    }
    // Skipped when a line was bad, so the reader's message is kept. It comes before Finish, so a
    // last line cut short by a read error is not taken for a whole one.
    if (ok && std::ferror(f)) {
        if (error) *error = path + ": cannot read the input script (" + std::strerror(errno) + ")";
        ok = false;
    }
    std::fclose(f);
    // The file can be closed by now, as the splitter holds its own copy of the waiting text.
    if (!ok || !lines.Finish()) return std::nullopt;
    return reader.Take();
}

// Looks at the last line only, where the reader makes sure an end action stands: "f=240 end" gives
// 240. ReadTime has bounded that number and checked that it is whole, so the cast is exact for a
// script that was read from text.
std::optional<int64_t> InputScript::endFrame() const {
    if (lines_.empty() || lines_.back().action != InputScriptLine::Action::End ||
        lines_.back().clock != InputScriptLine::Clock::Frame)
        return std::nullopt;
    return static_cast<int64_t>(lines_.back().at);
}

// Gives the first screen named; later size changes stay in the lines.
std::optional<Vec2> InputScript::screen() const {
    for (const InputScriptLine& l : lines_)
        if (l.action == InputScriptLine::Action::Screen) return l.position;
    return std::nullopt;
}

// Appends the line as given, so a caller that builds a script in code keeps the times in order
// itself.
InputScript& InputScript::Add(InputScriptLine line) {
    lines_.push_back(line);
    return *this;
}

namespace {
// Leaves the clock at InputScriptLine's default; the callers below add a point or a key where the
// action has one.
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
// Sets no point, like a "release" line with nothing after it.
InputScript& InputScript::ReleaseAt(double seconds) { return Add(At(seconds, InputScriptLine::Action::Release)); }
InputScript& InputScript::KeyAt(double seconds, Key key) {
    InputScriptLine l = At(seconds, InputScriptLine::Action::KeyTap);
    l.key = key;
    return Add(l);
}

}  // namespace engine
