/*
 * Sets the scenery once at start from LevelManager::_passedLevel, which LevelManager's Awake must
 * have loaded by then.
 */
#include "game/flow/enviroment_controller.h"

#include "game/flow/level_manager.h"

bool EnviromentController::HasBuildings(int passedLevel) {
    return (passedLevel >= 7 && passedLevel <= 11) || (passedLevel >= 17 && passedLevel <= 21) ||
           (passedLevel >= 32 && passedLevel <= 36);
}

void EnviromentController::Start() {
    int level = LevelManager::_passedLevel;
    // Level 1 loses only the water; level 12, outside the bands, changes nothing.
    if (level == 1) {
        if (_water) _water->SetActive(false);
    } else if (HasBuildings(level)) {
        if (_water) _water->SetActive(false);
        if (BUILDINGS) BUILDINGS->SetActive(true);
    }
}
