#include "app/bot_tap.h"

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"

using namespace engine;

bool TapButton(InputSystem& input, Button* button) {
    if (!button || !button->IsInteractable()) return false;
    auto* rect = button->GetComponent<RectTransform>();
    if (!rect) return false;
    UI::UpdateLayout();
    const Vec2 centre = rect->ScreenRect().center();
    // The press goes to the topmost element's handler: only tap when that is this button.
    const std::vector<RaycastResult> hits = UI::RaycastAll(centre);
    if (hits.empty() || UI::FindPointerHandler(hits.front().gameObject) != button) return false;
    input.scripted().Tap(centre);
    return true;
}
