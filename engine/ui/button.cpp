/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with the button's
 * state. A press sets both flags, the release clears only pressed_, and the click spends armed_,
 * so switching the button off in between cancels it.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic.IsSet()) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = false;
    armed_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    g->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    armed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!armed_) return;
    armed_ = false;
    Click();
}

}  // namespace engine
