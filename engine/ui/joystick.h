#pragma once
// Joystick: an on-screen stick for walking. It sits on a screen element (the
// area that takes presses, usually the whole screen); a floating stick appears
// where the press lands, a fixed one stays where it is placed. The handle
// follows the pointer within the radius; Direction() is the handle's offset
// over the radius, no longer than 1, so each axis is in [-1, 1]. Released,
// the direction is zero.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class JoystickType { Floating, Fixed };

class Joystick final : public Component, public PointerHandler {
public:
    // The stick's base (hidden while a floating stick is up) and its knob, a child of the base.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    JoystickType joystickType = JoystickType::Floating;
    // How far the knob is drawn out, as a share of the radius.
    float handleRange = 1.0f;
    // Directions shorter than this read zero.
    float deadZone = 0.0f;
    // Canvas units; 0 takes half the background's width (100 without one).
    float radius = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("background", background);
        v("handle", handle);
        v("joystickType", joystickType);
        v("handleRange", handleRange);
        v("deadZone", deadZone);
        v("radius", radius);
    }

    Vec2 Direction() const { return direction_; }
    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }
    bool IsHeld() const { return held_; }
    float Radius() const;

    void Awake() override;
    void OnDisable() override { ResetStick(); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData&) override { ResetStick(); }

private:
    void ResetStick();
    float PixelsPerUnit() const;

    Vec2 direction_{0.0f};
    Vec2 centre_{0.0f};  // screen pixels
    bool held_ = false;
};

}  // namespace engine

COPTERS_ENUM(engine::JoystickType, "Floating", "Fixed");
