/*
 * Sets water and buildings once at start from the level number: level 1 loses its water without
 * gaining buildings, and other levels outside the bands leave both objects untouched.
 */
#include "game/flow/enviroment_controller.h"

#include "game/flow/level_manager.h"

bool EnviromentController::HasBuildings(int passedLevel) const {
    for (const BuildingBand& band : _buildingBands)
        if (passedLevel >= band._first && passedLevel <= band._last) return true;
    return false;
}

void EnviromentController::Start() {
    int level = LevelManager::_passedLevel;
    if (level == 1) {
        if (_water) _water->SetActive(false);
    } else if (HasBuildings(level)) {
        if (_water) _water->SetActive(false);
        if (BUILDINGS) BUILDINGS->SetActive(true);
    }
}
