/*
 * Folds the frame's raw events into one pointer and key state. Latch wipes the flags that last a
 * single frame, gathers events from the scripted source and then the added ones, shows the batch
 * to the recorder, and passes it event by event to Apply. Held state carries over between frames,
 * and Apply compares each event with it to find real presses and releases.
 */
#include "engine/input/input_system.h"

#include <algorithm>

namespace engine {

InputSystem::InputSystem() {
    Engine& e = Engine::Get();
    e.facilities().Install(this);
    e.AddSystem(this);
}

InputSystem::~InputSystem() {
    if (Engine* e = Engine::Current()) {
        e->RemoveSystem(this);
        e->facilities().Remove(this);
    }
}

void InputSystem::AddSource(InputSource* source) {
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void InputSystem::Latch() {
    const TimeState& t = Engine::Get().time();
    InputFrameInfo info;
    info.frame = t.frameCount + 1;  // the frame counter moves on after the input step
    info.time = t.time;
    // A second call in the same frame must stop here, before the flags are cleared: with
    // frameCount 41 the first call latches 42, and later ones return until the counter moves.
    if (latchedFrame_ == info.frame) return;
    latchedFrame_ = info.frame;

    state_.pointerDown = false;
    state_.pointerUp = false;
    state_.pointerTransitions.clear();
    state_.keysDown.reset();
    state_.keysUp.reset();

    events_.clear();
    scripted_.Poll(info, events_);
    for (InputSource* s : sources_) s->Poll(info, events_);
    if (recorder_) recorder_->Record(info, events_);
    for (const InputEvent& e : events_) Apply(e);
}

void InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::PointerDown:
            state_.pointerPosition = e.position;
            // The position still follows the second press, but no transition is added, and the
            // first release from any source ends the hold. A press and release within one frame
            // leave pointerDown and pointerUp both true and pointerHeld false.
            if (state_.pointerHeld) return;  // a second press source while one is down
            state_.pointerHeld = true;
            state_.pointerDown = true;
            state_.pointerIsTouch = e.touch;
            state_.pointerTransitions.push_back({true, e.position});
            return;
        case InputEventType::PointerMove: state_.pointerPosition = e.position; return;
        case InputEventType::PointerUp:
            state_.pointerPosition = e.position;
            if (!state_.pointerHeld) return;
            state_.pointerHeld = false;
            state_.pointerUp = true;
            state_.pointerTransitions.push_back({false, e.position});
            return;
        case InputEventType::KeyDown: {
            auto k = static_cast<size_t>(e.key);
            // The bound also drops Key::Count, which has no bit.
            if (k >= state_.keysHeld.size() || state_.keysHeld[k]) return;  // repeats are not new presses
            state_.keysHeld[k] = true;
            state_.keysDown[k] = true;
            return;
        }
        case InputEventType::KeyUp: {
            auto k = static_cast<size_t>(e.key);
            if (k >= state_.keysHeld.size() || !state_.keysHeld[k]) return;
            state_.keysHeld[k] = false;
            state_.keysUp[k] = true;
            return;
        }
    }
}

}  // namespace engine
