/*
 * Doubles a carrier's load on its first entry; other colliders do not use the gate up.
 */
#include "game/base/multyply_gates.h"

#include "engine/core/game_object.h"
#include "game/base/upgradable_player.h"

void MultyplyGates::OnTriggerEnter(engine::Collider& other) {
    if (entered) return;
    auto* carrier = other.gameObject()->GetComponent<UpgradablePlayer>();
    if (!carrier) return;
    carrier->Upgrade();
    entered = true;
}
