/*
 * Rolls a barrel's health from the current level number and, once it is shot down, plays a chain
 * in which each step starts the next: Die, Kill's shake, then SlowDie's blast.
 */
#include "game/track/explodive_barrel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/combat/enemy.h"
#include "game/flow/level_manager.h"
#include "game/fx/event_feedback.h"

int32_t ExplodiveBarrel::RollHealth(int32_t layout) {
    // Capped so the bound stays an int far past the last layout.
    const int exponent = std::clamp(layout + 1, 1, 30);
    // The upper bound is exclusive: layout 3 gives 2 to the power 4, so health runs from 2 to 15.
    // At the cap of 30 the power is 1073741824, which still fits an int.
    const int upper = static_cast<int>(std::pow(2.0f, static_cast<float>(exponent)));
    return engine::Random::Range(2, upper);
}

void ExplodiveBarrel::Start() {
    // Set before the base class starts, so Attacker::Start already finds the rolled health.
    Health = RollHealth(LevelManager::_numberOfLevel);
    Attacker::Start();
}

void ExplodiveBarrel::Die() {
    Attacker::Die();
    Kill();
}

void ExplodiveBarrel::Kill() {
    engine::Tween::ShakePosition(transform(), 0.3f, 0.15f, 10, 90.0f, false, true)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([this] { SlowDie(); });
}

void ExplodiveBarrel::SlowDie() {
    engine::Haptics::Light();
    EventFeedback::Play(FeedbackEvent::BarrelExplodes, transform()->position());
    if (dieVFX) {
        dieVFX->SetActive(true);
        // Detached with its world position kept, because switching the barrel off below would
        // switch off a child effect too.
        dieVFX->transform()->SetParent(nullptr, true);
    }
    for (engine::Collider* found : engine::Physics::OverlapSphere(transform()->position(), kRadius, _mask)) {
        // Bosses, of the finish or the tenth level, shrug the blast off.
        Enemy* enemy = found->gameObject()->GetComponent<Enemy>();
        if (enemy && !enemy->boss) enemy->Die();
    }
    gameObject()->SetActive(false);
}
