#pragma once
// Where input comes from: a source hands over, once per frame, what happened
// since the last frame (window events, a script, the bot). The input system
// folds the events into the frame's pointer and key state.
#include <cstdint>
#include <vector>

#include "engine/input/key.h"
#include "engine/math/math.h"

namespace engine {

enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vec2 position{0.0f};    // pointer events: screen pixels, origin bottom-left
    Key key = Key::Escape;  // key events
    bool touch = false;     // the pointer is a finger rather than the mouse

    static InputEvent PointerDown(Vec2 p, bool touch = false) {
        return {InputEventType::PointerDown, p, Key::Escape, touch};
    }
    static InputEvent PointerMove(Vec2 p, bool touch = false) {
        return {InputEventType::PointerMove, p, Key::Escape, touch};
    }
    static InputEvent PointerUp(Vec2 p, bool touch = false) {
        return {InputEventType::PointerUp, p, Key::Escape, touch};
    }
    static InputEvent KeyDown(Key k) { return {InputEventType::KeyDown, Vec2(0.0f), k, false}; }
    static InputEvent KeyUp(Key k) { return {InputEventType::KeyUp, Vec2(0.0f), k, false}; }
};

// The frame about to run, as seen when input is latched (before time advances).
struct InputFrameInfo {
    int64_t frame = 1;  // the number Time::frameCount() will have during this frame
    double time = 0;    // game time at the start of the frame
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends, in order, the events this frame sees. Called once per frame.
    virtual void Poll(const InputFrameInfo& frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
