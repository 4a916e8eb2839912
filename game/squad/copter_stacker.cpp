/*
 * Each contact with an unknown copter adds it and its rank to two parallel lists, then compares
 * the parent copter's rank with all stored ranks and writes the result to the parent's merge flag.
 */
#include "game/squad/copter_stacker.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/squad/copter.h"

void CopterStacker::Awake() {
    _parentCopter = GetComponentInParent<Copter>();
    _copters.clear();
    _ranks.clear();
}

// Pins the sensor to its parent's origin each frame.
void CopterStacker::Update() { transform()->SetLocalPosition({0, 0, 0}); }

void CopterStacker::OnTriggerStay(engine::Collider& other) {
    Copter* copter = other.gameObject()->GetComponent<Copter>();
    if (!copter) return;
    if (copter != _parentCopter.Get()) {
        bool known = std::any_of(_copters.begin(), _copters.end(),
                                 [copter](const engine::Ref<Copter>& c) { return c.Get() == copter; });
        // Stay reports repeat while the contact lasts, so a known copter is not stored twice.
        if (known) return;
        _copters.push_back(copter);
        _ranks.push_back(copter->Rank());
    }
    CheckStacking();
}

void CopterStacker::CheckStacking() {
    if (_ranks.empty() || !_parentCopter) return;
    int rank = _parentCopter->Rank();
    _parentCopter->_CanStack = std::find(_ranks.begin(), _ranks.end(), rank) != _ranks.end();
}
