#pragma once
// Enemy: a regular foe of the run. It rides its own spline follower a little
// ahead of the squad; once the squad has caught up it runs at the nearest
// copter and rams it. Shot down, it falls as a ragdoll and pays kill money.
#include <cstdint>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/spline/spline_follower.h"
#include "game/combat/attacker.h"
#include "game/combat/enemy_stats.h"
#include "game/combat/spawn_data.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/upgradable.h"

#include "game/combat/ragdoll.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/ui/money_show.h"

class Enemy : public Attacker {
public:
    engine::Ref<EnemyStats> stats;
    engine::Ref<CopterStatsData> playerdata;
    // Speed along the track, drawn when the enemy is placed.
    float _moveSpeed = 0.0f;
    // Death effect, a switched-off child; optional.
    engine::Ref<engine::GameObject> dieVFX;
    engine::Ref<CopterStacking> _copters;
    engine::Ref<engine::Animator> _anim;
    // Raised once when the enemy dies or is spent.
    engine::Signal<Enemy*> OnDie;
    // The enemy's own mover.
    engine::Ref<engine::SplineFollower> _spline;
    engine::Ref<Ragdoll> ragdoll;
    // The enemy-kill bonus zone's record.
    engine::Ref<Upgradable> _upgradable;
    engine::Ref<MoneyShow> _moneyShow;
    int32_t _dieMoney = 0;
    // Kill bonuses the enemy pays when shot (the boss enemy of a tenth level may pay more than one).
    int32_t _killBonusTimes = 1;
    // The level-10 boss enemy: never rams and barrels do not hurt it.
    bool boss = false;
    // The squad's mover.
    engine::Ref<engine::SplineFollower> _playerSpline;

    template <class V>
    void Fields(V& v) {
        Attacker::Fields(v);
        v("stats", stats);
        v("playerdata", playerdata);
        v("dieVFX", dieVFX);
        v("ragdoll", ragdoll);
        v("_upgradable", _upgradable);
        v("boss", boss);
    }

    // Track units ahead of the squad where an enemy is placed (the boss enemy's start is in its record).
    static constexpr float kAhead = 25.0f;

    // Places a fresh copy: healthMultiplier is the wave (or 75 for the boss
    // enemy), movespeed 0 for a regular enemy or the boss enemy's speed, and
    // bossAhead the boss enemy's start ahead of the squad.
    void SetSpline(engine::SplineFollower* spline, int32_t healthMultiplier, float movespeed,
                   float bossAhead = SpawnData::kBossEnemyAhead);
    void SetupHealth(int32_t healthMultiplier);

    void Start() override;
    // Death by bullets or by a barrel: ragdoll, effect, kill money.
    void Die() override;
    // Spent after ramming a copter: no money, no ragdoll.
    void Kill();

    engine::Routine MoveToPlayer();
    engine::Routine DestroyClosest(engine::Ref<Copter> copter);
    // The nearest copter; the first of equally near ones; nullptr for none.
    Copter* GetClosestEnemy(const std::vector<engine::Ref<Copter>>& enemies) const;

    void SlowDie();
    void RemoveSpline(Enemy* enemy);

private:
    // The kill bonus's current value and the display it flies to.
    void TakeKillMoney();
    // Died or spent: Die and Kill act once.
    bool _gone = false;
    // The copy the enemy rides in (its mover's object), removed after the death.
    engine::Ref<engine::GameObject> _shell;
};
