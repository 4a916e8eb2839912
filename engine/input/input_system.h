#pragma once
// InputSystem: at the start of each frame it polls its sources and latches the
// frame's pointer and key state, which Input reads for the rest of the frame.
// It always has a scripted source (tests, the bot, --input); the window backend
// adds its WindowInput. One pointer: mouse and first finger are the same.
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_source.h"
#include "engine/input/scripted_input.h"

namespace engine {

// A press or release within the frame, in the order they happened.
struct PointerTransition {
    bool down = false;  // true: press, false: release
    Vec2 position{0.0f};
};

struct InputState {
    bool pointerDown = false;  // went down during this frame
    bool pointerHeld = false;  // down at the end of this frame's events
    bool pointerUp = false;    // went up during this frame
    bool pointerIsTouch = false;
    // Where the pointer is; off the screen (-1, -1) until a source reports it.
    Vec2 pointerPosition{-1.0f, -1.0f};
    std::vector<PointerTransition> pointerTransitions;
    std::bitset<kKeyCount> keysDown, keysHeld, keysUp;

    int touchCount() const { return pointerHeld && pointerIsTouch ? 1 : 0; }
};

class InputSystem final : public EngineSystem {
public:
    // Joins the running engine as its world's input; one per world.
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* Current() { return Engine::Find<InputSystem>(); }

    ScriptedInput& scripted() { return scripted_; }
    // Sources are not owned and are polled after the scripted one, in the order added.
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);

    const InputState& state() const { return state_; }

    // Hands every frame's events to recorder (not owned; nullptr stops it).
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

    // Polls and latches this frame's state. Runs once per frame however often it
    // is called, so systems that need input first (the UI) may call it early.
    void Latch();
    void OnFrameBegin() override { Latch(); }

private:
    void Apply(const InputEvent& e);

    ScriptedInput scripted_;
    std::vector<InputSource*> sources_;
    std::vector<InputEvent> events_;
    InputState state_;
    int64_t latchedFrame_ = -1;
    InputRecorder* recorder_ = nullptr;
};

}  // namespace engine
