/*
 * Turns a press and its drags into a direction no longer than 1 and moves the handle to match. A
 * press fixes the centre in screen pixels, and each drag is measured from it in canvas units.
 * Release and disabling both go through ResetStick, which zeroes the direction.
 */
#include "engine/ui/joystick.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

float Joystick::Radius() const {
    if (radius > 0.0f) return radius;
    if (RectTransform* bg = background.Get()) {
        float half = bg->size().x * 0.5f;
        if (half > 0.0f) return half;
    }
    return 100.0f;
}

float Joystick::PixelsPerUnit() const {
    Canvas* c = GetComponentInParent<Canvas>();
    return c ? c->scaleFactor() : 1.0f;
}

void Joystick::Awake() {
    if (joystickType == JoystickType::Floating)
        if (RectTransform* bg = background.Get()) bg->gameObject()->SetActive(false);
}

void Joystick::ResetStick() {
    held_ = false;
    direction_ = Vec2(0.0f);
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(Vec2(0.0f));
    if (joystickType == JoystickType::Floating)
        if (RectTransform* bg = background.Get()) bg->gameObject()->SetActive(false);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    held_ = true;
    RectTransform* bg = background.Get();
    if (joystickType == JoystickType::Floating) {
        centre_ = e.position;
        if (bg) {
            // On first, then placed: a base switched on for the first time lays
            // itself out at its anchors, which would undo a placement made before.
            bg->gameObject()->SetActive(true);
            Vec3 at = bg->transform()->position();
            bg->transform()->SetPosition(Vec3(e.position, at.z));
        }
    } else {
        centre_ = bg ? Vec2(bg->transform()->position()) : Vec2(transform()->position());
    }
    // The press counts as a first drag: a fixed stick pressed off centre points at once, while a
    // floating one starts at zero.
    OnPointerDrag(e);
}

void Joystick::OnPointerDrag(const PointerEventData& e) {
    if (!held_) return;
    // At scale 2 and radius 100, a drag of 100 pixels is 50 units and gives length 0.5.
    Vec2 offset = (e.position - centre_) / PixelsPerUnit();
    Vec2 d = offset / Radius();
    float m = glm::length(d);
    if (m > 1.0f) d /= m;
    // m is still the length before the cut to 1.
    if (m < deadZone || m < 1e-6f) d = Vec2(0.0f);
    direction_ = d;
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(d * Radius() * handleRange);
}

}  // namespace engine
