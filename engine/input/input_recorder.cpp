/*
 * Appends each frame's input events to an open file as input script lines, numbering frames from
 * the first one it is given. A null file_ is the one mark of not recording: Record and Close
 * return at once on it, and a failed write ends the recording by setting it. Open resets the
 * numbering, so one recorder can write several records in turn.
 */
#include "engine/input/input_recorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/number_text.h"
#include "engine/input/screen.h"

namespace engine {
namespace {

// The shortest text that reads back to the same float, so a replayed drag
// lands on the very same pixel fraction.
std::string Number(float v) { return ShortestText(v); }

std::string Point(const char* action, Vec2 p) { return std::string(action) + " " + Number(p.x) + " " + Number(p.y); }

}  // namespace

std::string InputEventScriptText(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::PointerDown: return Point("press", e.position);
        case InputEventType::PointerMove: return Point("drag", e.position);
        case InputEventType::PointerUp: return Point("release", e.position);
        case InputEventType::KeyDown: return "keydown " + std::string(KeyName(e.key));
        case InputEventType::KeyUp: return "keyup " + std::string(KeyName(e.key));
    }
    return {};
}

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& path, const std::string& header, std::string* error) {
    Close();
    // Clearing started_ is enough to restart the numbering, as Record then takes a new
    // firstFrame_.
    started_ = false;
    lastFrame_ = 0;
    screenWidth_ = screenHeight_ = 0;
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) *error = path + ": cannot write the input record (" + std::strerror(errno) + ")";
        return false;
    }
    // Each header line gets its own "# ", so "a\nb" becomes two comment lines; a newline at the
    // very end adds no empty one.
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find('\n', pos);
        if (end == std::string::npos) end = header.size();
        std::fprintf(file_, "# %s\n", header.substr(pos, end - pos).c_str());
        pos = end + 1;
    }
    if (std::fflush(file_) != 0) {
        if (error) *error = path + ": cannot write the input record (" + std::strerror(errno) + ")";
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

void InputRecorder::Record(const InputFrameInfo& frame, const std::vector<InputEvent>& events) {
    if (!file_) return;
    if (!started_) {
        started_ = true;
        firstFrame_ = frame.frame;
    }
    // If the first frame is 120, frame 125 becomes 6. This is counted before the empty test, so
    // quiet frames still move the end line on.
    lastFrame_ = frame.frame - firstFrame_ + 1;
    if (events.empty()) return;
    char when[64];
    std::snprintf(when, sizeof when, "f=%lld", static_cast<long long>(lastFrame_));
    // Positions are this screen's pixels: name it whenever it changes, so a
    // replay on another screen puts them at the same places.
    const int width = Screen::width(), height = Screen::height();
    if (width != screenWidth_ || height != screenHeight_) {
        screenWidth_ = width;
        screenHeight_ = height;
        std::fprintf(file_, "%s screen %d %d\n", when, width, height);
    }
    for (const InputEvent& e : events)
        std::fprintf(file_, "%s %s  # t=%.4f\n", when, InputEventScriptText(e).c_str(), frame.time);
    if (std::fflush(file_) != 0) Fail();
}

// Sets file_ to null, so a later Close writes no end line to the broken record.
void InputRecorder::Fail() {
    // A full disk must not end the game; the record stops, saying where.
    std::fprintf(stderr, "copters: %s: cannot write the input record (%s); recording stopped\n", path_.c_str(),
                 std::strerror(errno));
    std::fclose(file_);
    file_ = nullptr;
}

// With no frame recorded the last line is "f=0 end".
void InputRecorder::Close() {
    if (!file_) return;
    std::fprintf(file_, "f=%lld end\n", static_cast<long long>(lastFrame_));
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
