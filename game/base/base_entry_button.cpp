/*
 * Ties the button's click to two steps: hiding the choose panel, then starting the arrival. A
 * missing reference skips only its own step, and further clicks start no second arrival.
 */
#include "game/base/base_entry_button.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/ui/ui_instance.h"

void BaseEntryButton::Start() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Add(this, &BaseEntryButton::OnClick);
    if (!meta) meta = engine::FindObjectOfType<MetaController>();
}

void BaseEntryButton::OnClick() {
    if (UIInstance* ui = UIInstance::instance.Get())
        if (ui->choosePanel) ui->choosePanel->SetActive(false);
    if (meta) meta->StartMoving();
}
