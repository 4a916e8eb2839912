#pragma once
// InputRecorder: writes every input event the input system takes in as an
// input script (input_script.h), so that --input plays the session back. Lines
// are keyed to frames (f=N; the first frame recorded is f=1), which a replay at
// the same fixed step meets exactly; each notes its game time as a comment.
// Before the first event, and whenever the screen's size changes, a "screen W H"
// line names the screen the positions are on. The file is flushed after every
// frame that had input, so a session that is killed keeps what it did up to then.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/input_source.h"

namespace engine {

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates or empties path and writes header (comment lines, '#' added).
    // False with error "path: cannot write the input record (why)".
    bool Open(const std::string& path, const std::string& header, std::string* error = nullptr);
    bool IsOpen() const { return file_ != nullptr; }

    // One latched frame and the events it took in, in their order.
    void Record(const InputFrameInfo& frame, const std::vector<InputEvent>& events);

    // Ends the record with "f=N end" (N: the last frame recorded) and closes the file.
    void Close();

    // Frames seen since Open (the f= of the last one).
    int64_t framesRecorded() const { return lastFrame_; }

private:
    void Fail();

    std::FILE* file_ = nullptr;
    std::string path_;
    bool started_ = false;
    int64_t firstFrame_ = 0;
    int64_t lastFrame_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;  // the screen last named in the file
};

// One event as a line of the input script, without its time: "press 12 34.5".
std::string InputEventScriptText(const InputEvent& event);

}  // namespace engine
