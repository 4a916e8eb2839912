/*
 * Slides a button between its designed place and a hidden one, and attaches actions that switch it
 * off once pressed. Start records both positions, which Show and Hide use as tween targets, so it
 * has to run before either of them.
 */
#include "game/ui/moving_button.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

engine::Vec3 MovingButton::HideOffset(MovingDirection direction) {
    switch (direction) {
        case MovingDirection::Right: return {400, 0, 0};
        case MovingDirection::Left: return {-400, 0, 0};
        case MovingDirection::Up: return {0, 400, 0};
        case MovingDirection::Down: return {0, -700, 0};
    }
    // Reached only by a value outside the enum; the hidden place then equals the designed one.
    return {0, 0, 0};
}

void MovingButton::Start() {
    startPos = transform()->localPosition();
    // Designed at (100, 50) and hiding Down, the button waits at (100, -650).
    hidePos = startPos + HideOffset(movingDirection);
    transform()->SetLocalPosition(hidePos);
    if (needShow) Show(0.5f, 0.0f, engine::Ease::Flash);
}

void MovingButton::Show(float time, float delay, engine::Ease ease) {
    // Ends a slide still under way, which would otherwise pull the same transform toward the other
    // place.
    engine::Tween::Kill(transform());
    engine::Tween::LocalMove(transform(), startPos, time).SetDelay(delay).SetEase(ease);
}

void MovingButton::Hide(float time, float delay, engine::Ease ease) {
    engine::Tween::Kill(transform());
    engine::Tween::LocalMove(transform(), hidePos, time).SetDelay(delay).SetEase(ease);
}

engine::Button* MovingButton::button() {
    // The claim screen may wire the button before this component's own start step.
    if (!button_) button_ = GetComponent<engine::Button>();
    return button_.Get();
}

engine::SignalToken MovingButton::SetCallBack(std::function<void()> addMoney) {
    engine::Button* b = button();
    if (!b) return 0;
    return b->onClick.Add(
        [this, addMoney = std::move(addMoney)] {
            // An empty function is skipped, but the press still disables the button.
            if (addMoney) addMoney();
            Iter();
        },
        this);
}

void MovingButton::RemoveCallBack(engine::SignalToken token) {
    if (engine::Button* b = button()) b->onClick.Remove(token);
}

void MovingButton::Iter() {
    if (engine::Button* b = button()) b->interactable = false;
}
