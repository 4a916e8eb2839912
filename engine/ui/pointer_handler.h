#pragma once
// What a screen component implements to take the pointer. A press goes to the
// first handler on the topmost element under the pointer or on its parents;
// that handler then gets the drags, the release and, when the release is over
// it again, the click.
#include "engine/math/math.h"

namespace engine {

struct PointerEventData {
    Vec2 position{0.0f};       // screen pixels
    Vec2 pressPosition{0.0f};  // where the press began
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    // Every frame the pointer is held after a press on this handler (also the press frame).
    virtual void OnPointerDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace engine
