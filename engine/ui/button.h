#pragma once
// Button: a click signal on a screen element. A click is a press on the button
// and a release over the same button while it is interactable; it fires in the
// frame of the release, before any Update of that frame. The button tints its
// target graphic (the graphic on its object unless set) by its state.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Button final : public Component, public PointerHandler {
public:
    Signal<> onClick;
    // A button that is not interactable still takes presses (nothing under it
    // does) but never clicks, and shows disabledColor.
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
    }

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    // The pointer went down on this button and has not been released.
    bool pressed() const { return pressed_; }
    // Clicks as if pressed and released over it (keys, the bot); nothing when not interactable.
    void Click();

    void Awake() override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;

private:
    void ApplyTint();
    bool pressed_ = false;
    bool armed_ = false;  // pressed and not switched off since: a release may click
};

}  // namespace engine
