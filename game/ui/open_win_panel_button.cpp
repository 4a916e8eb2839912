#include "game/ui/open_win_panel_button.h"

#include "engine/core/game_object.h"
#include "game/ui/ui_instance.h"

void OpenWinPanelButton::Start() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Add(this, &OpenWinPanelButton::OnClick);
}

void OpenWinPanelButton::OnClick() {
    if (!UIInstance::instance) return;
    UIInstance& ui = *UIInstance::instance;
    if (ui.choosePanel) ui.choosePanel->SetActive(false);
    if (ui.winPanel) ui.winPanel->SetActive(true);
    // The panel this button stands on (the base's screen with NEXT) goes too: the
    // reward is drawn alone, not over the button that opened it.
    engine::Transform* panel = transform()->parent();
    if (panel && panel != ui.transform() && panel->gameObject() != ui.winPanel) panel->gameObject()->SetActive(false);
}
