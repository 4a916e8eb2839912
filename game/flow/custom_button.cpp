/*
 * Subscribes to the button's click and passes it to LevelManager, which reports the level's result
 * and loads a scene.
 */
#include "game/flow/custom_button.h"

#include "engine/core/game_object.h"
#include "game/flow/level_manager.h"

void CustomButton::Start() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Add(this, &CustomButton::OnClick);
}

void CustomButton::OnClick() {
    switch (_type) {
        case TypeOfButton::Restart: LevelManager::RestartLevel(); break;
        case TypeOfButton::Next: LevelManager::ShowAdd(); break;
        // A click on this type does nothing here.
        case TypeOfButton::Start: break;
    }
}
