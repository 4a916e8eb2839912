/*
 * Answers game code's questions about the pointer and keys from the state the current InputSystem
 * latched for the frame. Each call looks the system up afresh and changes nothing.
 */
#include "engine/input/input.h"

#include "engine/input/input_system.h"

namespace engine {
namespace {
const InputState& State() {
    // Stands in when there is no system: flags read false, and the pointer position reads its
    // default of (-1, -1).
    static const InputState none;
    InputSystem* s = InputSystem::Current();
    return s ? s->state() : none;
}
bool KeyBit(const std::bitset<kKeyCount>& bits, Key key) {
    // A negative key value turns into a huge size_t, so this one bound rejects it along with
    // Key::Count.
    auto k = static_cast<size_t>(key);
    return k < bits.size() && bits[k];
}
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && State().pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && State().pointerHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().pointerUp; }
bool Input::PointerDown() { return State().pointerDown; }
bool Input::PointerHeld() { return State().pointerHeld; }
bool Input::PointerUp() { return State().pointerUp; }
Vec2 Input::pointerPosition() { return State().pointerPosition; }
Vec3 Input::mousePosition() {
    Vec2 p = State().pointerPosition;
    return Vec3(p.x, p.y, 0.0f);
}
int Input::touchCount() { return State().touchCount(); }
bool Input::GetKeyDown(Key key) { return KeyBit(State().keysDown, key); }
bool Input::GetKey(Key key) { return KeyBit(State().keysHeld, key); }
bool Input::GetKeyUp(Key key) { return KeyBit(State().keysUp, key); }
bool Input::anyKeyDown() { return State().keysDown.any(); }

}  // namespace engine
