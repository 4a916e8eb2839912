/*
 * Runs a finish boss from set-up to death. Start settles the walk target and scales the health,
 * then MoveToPlayer closes in frame by frame until the boss is dead or within kReach, where it
 * starts the loss on the UI. Each hit shows its number before the base class gets it. Die tells
 * the subscribers at once, while SlowDie waits for the swell to end.
 */
#include "game/combat/enemy_boss.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/combat/damage_level_health.h"
#include "game/combat/damage_showing.h"
#include "game/combat/enemy_stats.h"
#include "game/flow/level_manager.h"
#include "game/fx/event_feedback.h"
#include "game/squad/controller.h"
#include "game/ui/lose_reason.h"
#include "game/ui/ui_instance.h"

using engine::Vec3;

void EnemyBoss::Start() {
    // The finish hands the steering object over when it makes the boss: the
    // controller itself is gone by the time the boss sets up.
    if (!moveTarget) {
        _player = engine::FindObjectOfType<Controllers::Controller>();
        if (_player) moveTarget = _player->transform();
    }
    _showing = engine::FindObjectOfType<DamageShowing>();
    // The order matters: the level's record replaces Health, level growth is applied to that, and
    // the damage steps multiply the result. Without stats the component's own Health goes straight
    // to the last step.
    if (const SpawnBossData* d = stats ? stats->BossesFor(LevelManager::_numberOfLevel) : nullptr) Health = d->Health();
    if (stats)
        Health =
            static_cast<int32_t>(LevelGrownHealth(Health, stats->_bossHealthGrowthPerLevel,
                                                  stats->_bossHealthGrowthPerLevelSquared, LevelManager::_passedLevel));
    const int32_t damageLevel = playerdata ? playerdata->DamageIncrementer : 1;
    Health = static_cast<int32_t>(HealthForDamageLevel(Health, damageLevel));
    StartRoutine(MoveToPlayer());
    Attacker::Start();
}

engine::Routine EnemyBoss::MoveToPlayer() {
    co_await engine::Seconds(0.5f);
    while (true) {
        if (!Alive()) co_return;
        co_await engine::NextFrame();
        if (!moveTarget) continue;
        const Vec3 from = transform()->position();
        const Vec3 goal = moveTarget->position();
        // The target takes the boss's own height, so a difference in y neither tilts the walk nor
        // counts towards kReach.
        const Vec3 target{goal.x, from.y, goal.z};
        if (engine::Vectors::Distance(from, target) < kReach) {
            LoseReason::Note(LoseReason::kBoss);
            if (UIInstance::instance) UIInstance::instance->StartRoutine(UIInstance::instance->LooseRoutine(0.1f));
            co_return;
        }
        transform()->SetPosition(engine::Vectors::MoveTowards(from, target, _moveSpeed * engine::Time::deltaTime()));
        const Vec3 dir = target - from;
        if (glm::dot(dir, dir) > 1e-10f)
            transform()->SetRotation(engine::Rotations::LookRotation(dir, engine::Vectors::Up));
    }
}

void EnemyBoss::OnTakeDamage(int32_t dam) {
    if (_showing) _showing->ShowDamage(damageAnchor ? damageAnchor->position() : transform()->position(), dam);
    Attacker::OnTakeDamage(dam);
}

void EnemyBoss::Die() {
    engine::Tween::Scale(transform(), 1.3f, 0.15f).SetEase(engine::Ease::OutSine).OnComplete([this] { SlowDie(); });
    if (OnDie.HasSubscribers()) OnDie.Invoke(this);
    // Dropping the subscribers keeps a later call from telling them of the same death again.
    OnDie.Clear();
    Attacker::Die();
}

void EnemyBoss::SlowDie() {
    engine::Haptics::Light();
    EventFeedback::Play(FeedbackEvent::BossDies, transform()->position());
    gameObject()->SetActive(false);
    if (dieVFX) {
        // The effect is a child of the object just switched off, so it has to leave that parent
        // before switching it on can show it.
        dieVFX->transform()->SetParent(nullptr, true);
        dieVFX->SetActive(true);
    }
}
