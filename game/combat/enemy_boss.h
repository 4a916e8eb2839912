#pragma once
// EnemyBoss: a boss of the finish fight. It walks to the squad; reaching it
// loses the run, and every boss must die to win it.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/core/transform.h"
#include "game/combat/attacker.h"
#include "game/combat/spawn_data.h"
#include "game/shared/copter_stats_data.h"

#include "game/combat/damage_showing.h"

namespace Controllers {
class Controller;
}

class EnemyBoss : public Attacker {
public:
    engine::Ref<SpawnData> stats;
    engine::Ref<CopterStatsData> playerdata;
    float _moveSpeed = 0.0f;
    // Death effect, a switched-off child; optional.
    engine::Ref<engine::GameObject> dieVFX;
    engine::Ref<Controllers::Controller> _player;
    // Raised once at death.
    engine::Signal<EnemyBoss*> OnDie;
    // What the boss walks to: the object that carries the steering controller.
    engine::Ref<engine::Transform> moveTarget;
    engine::Ref<DamageShowing> _showing;
    // Where its damage numbers rise from, so they stand over the boss and not
    // on its body (its health bar); empty: the boss's own position.
    engine::Ref<engine::Transform> damageAnchor;

    template <class V>
    void Fields(V& v) {
        Attacker::Fields(v);
        v("stats", stats);
        v("playerdata", playerdata);
        v("_moveSpeed", _moveSpeed);
        v("dieVFX", dieVFX);
        v("damageAnchor", damageAnchor);
    }

    // Closer than this to the squad (at the boss's own height) loses the run.
    static constexpr float kReach = 0.5f;

    void Start() override;
    void OnTakeDamage(int32_t dam) override;
    FeedbackEvent HitFeedback() const override { return FeedbackEvent::BossHit; }
    void Die() override;
    void SlowDie();
    engine::Routine MoveToPlayer();
};

// Complete for the code that holds a boss; the controller's header leads here too.
#include "game/squad/controller.h"
