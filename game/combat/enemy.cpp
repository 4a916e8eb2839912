#include "game/combat/enemy.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/combat/damage_level_health.h"
#include "game/combat/ragdoll.h"
#include "game/flow/level_manager.h"
#include "game/fx/event_feedback.h"
#include "game/shared/closest.h"
#include "game/squad/bullet.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/ui/lose_reason.h"
#include "game/ui/money_math.h"
#include "game/ui/money_show.h"

using engine::Tween;
using engine::Vec3;

namespace {
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
// Seconds a dead enemy's shell and its effect are kept before they go.
constexpr float kShellLifetime = 1.0f;
}  // namespace

void Enemy::SetSpline(engine::SplineFollower* spline, int32_t healthMultiplier, float movespeed, float bossAhead) {
    if (auto* anim = GetComponent<engine::Animator>()) {
        _anim = anim;
        anim->SetFloat("Speed", 1.0f);
    }
    _playerSpline = spline;
    _spline = GetComponentInParent<engine::SplineFollower>();
    if (_spline) _shell = _spline->gameObject();
    _moveSpeed = stats ? stats->MoveSpeed() : 0.0f;

    engine::SplineFollower* own = _spline.Get();
    if (own && spline) {
        own->SetSpline(spline->GetSpline());
        own->SetOffset(spline->GetOffset());
        if (own->GetSpline()) own->SetDistance(spline->GetDistance() + kAhead);
    }
    if (movespeed == 0.0f) {
        if (own) own->followSpeed = _moveSpeed;
        transform()->SetLocalPosition({engine::Random::Range(-3.0f, 3.0f), 1.0f, 0.0f});
    } else {
        if (own && spline && own->GetSpline()) own->SetDistance(spline->GetDistance() + bossAhead);
        if (own) own->followSpeed = movespeed;
        transform()->SetLocalPosition({0.0f, 10.0f, 0.0f});
        Tween::LocalMoveY(transform(), 2.0f, 0.5f)
            .SetEase(engine::Ease::InSine)
            .SetDelay(static_cast<float>(healthMultiplier) * 0.02f);
    }
    OnDie.Add(this, &Enemy::RemoveSpline);
    SetupHealth(healthMultiplier);
}

void Enemy::SetupHealth(int32_t healthMultiplier) {
    const ::HealthOnLevel* table = stats ? stats->HealthFor(LevelManager::_numberOfLevel) : nullptr;
    int64_t health = Health;
    if (table && !table->_health.empty())
        health = table->_health[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table->_health.size())))];
    if (stats) health = stats->GrownHealth(health, LevelManager::_passedLevel);
    const int32_t damageLevel = playerdata ? playerdata->DamageIncrementer : 1;
    health = HealthForDamageLevel(health, damageLevel);
    if (healthMultiplier != 0) health = Clamp32(health * healthMultiplier);
    Health = static_cast<int32_t>(health);
}

void Enemy::Start() {
    _copters = engine::FindObjectOfType<CopterStacking>();
    Attacker::Start();
    TakeKillMoney();
    StartRoutine(MoveToPlayer());
}

void Enemy::TakeKillMoney() {
    if (_upgradable && !_upgradable->upgradeLevels.empty())
        _dieMoney = MoneyMath::Multiply(_upgradable->upgradeLevels[0].CurrentValue(), _killBonusTimes);
    _moneyShow = engine::FindObjectOfType<MoneyShow>();
}

engine::Routine Enemy::MoveToPlayer() {
    while (true) {
        if (!Alive()) co_return;
        co_await engine::NextFrame();
        // Without its own mover the enemy is on its way out.
        if (!_spline) co_return;
        if (!_playerSpline) continue;
        if (_spline->GetDistance() - _playerSpline->GetDistance() < 1.0f) {
            static const std::vector<engine::Ref<Copter>> kNone;
            StartRoutine(DestroyClosest(GetClosestEnemy(_copters ? _copters->targets : kNone)));
            co_return;
        }
    }
}

Copter* Enemy::GetClosestEnemy(const std::vector<engine::Ref<Copter>>& enemies) const {
    return ClosestTo(transform()->position(), enemies);
}

engine::Routine Enemy::DestroyClosest(engine::Ref<Copter> copter) {
    while (true) {
        if (!Alive()) co_return;
        co_await engine::NextFrame();
        // A dying copter is still there until it is destroyed; reaching it spends the enemy.
        // Once its copter is gone the enemy watches for the squad again and runs at the
        // nearest copter left: given up, it would ride on out of the line of fire and
        // keep the finish waiting for it forever.
        if (!copter) {
            StartRoutine(MoveToPlayer());
            co_return;
        }
        const Vec3 from = transform()->position();
        const Vec3 c = copter->transform()->position();
        const Vec3 target{c.x, from.y, c.z};
        const Vec3 next = engine::Vectors::MoveTowards(from, target, _moveSpeed * engine::Time::deltaTime());
        transform()->SetPosition(next);
        // Face the way it runs (from itself to the copter).
        const Vec3 dir = target - from;
        if (glm::dot(dir, dir) > 1e-10f)
            transform()->SetRotation(engine::Rotations::LookRotation(dir, engine::Vectors::Up));
        if (engine::Vectors::Distance(next, target) < 0.2f) {
            if (!boss) {
                copter->Crash(LoseReason::kRammed);
                Kill();
            }
            co_return;
        }
    }
}

void Enemy::Die() {
    // Once dead or spent, a barrel's blast finds nothing more to pay for.
    if (_gone) return;
    _gone = true;
    // Blown up in the frame it was made, before its set-up: it still pays.
    if (!started()) TakeKillMoney();
    if (OnDie.HasSubscribers()) OnDie.Invoke(this);
    OnDie.Clear();
    EventFeedback::Play(FeedbackEvent::EnemyDies, transform()->position());
    if (ragdoll) ragdoll->Die();
    Attacker::Die();
    SlowDie();
    if (_moneyShow) _moneyShow->MoveToTarget(_dieMoney, transform()->position());
}

void Enemy::Kill() {
    if (_gone) return;
    _gone = true;
    Tween::Scale(transform(), 1.3f, 0.15f).SetEase(engine::Ease::OutSine).OnComplete([this] { SlowDie(); });
    if (OnDie.HasSubscribers()) OnDie.Invoke(this);
    OnDie.Clear();
}

void Enemy::SlowDie() {
    engine::Haptics::Light();
    gameObject()->SetActive(false);
    if (dieVFX) {
        engine::GameObject* fx = dieVFX.Get();
        fx->transform()->SetParent(nullptr, true);
        fx->SetActive(true);
        engine::Destroy(fx, std::max(Bullet::EffectLifetime(fx), kShellLifetime));
    }
    // The copy it rode in is an empty shell from now on.
    engine::Destroy(_shell ? _shell.Get() : gameObject(), kShellLifetime);
}

void Enemy::RemoveSpline(Enemy*) {
    if (_spline) engine::Destroy(_spline.Get());
}
