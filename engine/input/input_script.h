#pragma once
// A timed input script: pointer and key actions at game times or frame numbers,
// for tests, the bot and the program's --input FILE. The text form has one
// action per line; '#' starts a comment:
//
//   t=0.50 press 270 300      # seconds of game time after the script starts
//   t=0.60 drag 300 300       # (move is the same)
//   t=0.70 release            # (release X Y moves there first)
//   f=120 tap 540 960         # the 120th frame of the script: press, release next frame
//   t=2 key R                 # key tap: down, up the frame after (keydown/keyup hold)
//   f=1 screen 1080 1920      # the screen the positions after it were taken on
//   f=2192 end                # the recorded session ended here: a headless replay stops
//
// Positions are screen pixels, origin bottom-left. After a screen line they are
// pixels of that screen, and a replay on another screen scales them to its own,
// so a record plays the same in a window, headless or for a screenshot; without
// one they are taken as they are. Lines run in order; each waits for its own
// time, so a time earlier than the line before is an error. Lines end at LF,
// CR or CR LF; end, on a frame, is the last line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"
#include "engine/math/math.h"

namespace engine {

struct InputScriptLine {
    enum class Clock { Seconds, Frame };
    enum class Action { Press, Move, Release, Tap, KeyTap, KeyDown, KeyUp, Screen, End };

    Clock clock = Clock::Seconds;
    double at = 0;  // seconds after the start, or the frame of the script (the first is 1)
    Action action = Action::Press;
    Vec2 position{0.0f};       // a screen line: its width and height
    bool hasPosition = false;  // release without a position stays where the pointer is
    Key key = Key::Escape;
    int sourceLine = 0;  // 1-based line in the text it came from; 0 when built in code
};

class InputScript {
public:
    // The most frames a script can name (the bound of --frames too), the most
    // actions it holds and the longest line it reads: a file of any size or
    // content is read in bounded memory and time.
    static constexpr int64_t kMaxFrames = 100000000;
    static constexpr size_t kMaxLines = 1000000;
    static constexpr size_t kMaxLineBytes = 4096;

    // Null on the first bad line, with error set to "source:line: what is wrong".
    static std::optional<InputScript> Parse(std::string_view text, const std::string& sourceName,
                                            std::string* error = nullptr);
    // Reads a file as a stream; a missing file or a folder is an error naming it.
    static std::optional<InputScript> Load(const std::string& path, std::string* error = nullptr);

    // Building in code: times in seconds after the start.
    InputScript& PressAt(double seconds, Vec2 p);
    InputScript& MoveAt(double seconds, Vec2 p);
    InputScript& ReleaseAt(double seconds);
    InputScript& KeyAt(double seconds, Key key);
    InputScript& Add(InputScriptLine line);

    const std::vector<InputScriptLine>& lines() const { return lines_; }
    // The frame of a last "f=N end" line: how long the session that was recorded ran.
    std::optional<int64_t> endFrame() const;
    // The screen its first screen line names: where the positions were taken.
    std::optional<Vec2> screen() const;
    bool empty() const { return lines_.empty(); }

private:
    std::vector<InputScriptLine> lines_;
};

}  // namespace engine
