/*
 * Fills the label with the current win bonus each time the object is enabled.
 */
#include "game/ui/level_pay_label.h"

#include <string>

#include "engine/core/game_object.h"
#include "game/ui/ui_instance.h"

void LevelPayLabel::OnEnable() {
    if (!text) text = GetComponent<engine::Text>();
    if (!text || !UIInstance::instance) return;
    text->text = "+" + std::to_string(UIInstance::instance->LevelGettedMoney());
}
