#include "game/squad/copter.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/tween/sequence.h"
#include "game/fx/event_feedback.h"
#include "game/squad/bullet.h"
#include "game/squad/bullet_pool.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/stack_visual_ui.h"
#include "game/ui/lose_reason.h"

using engine::Ease;
using engine::Transform;
using engine::Tween;
using engine::Vec3;

int32_t Copter::DamageLevel() const { return _statsData ? _statsData->DamageIncrementer : 1; }
int32_t Copter::FireRateLevel() const { return _statsData ? _statsData->FireRateIncrementer : 0; }

int32_t Copter::Attack() const {
    // Held at the 32-bit limits: a strong template times many bought steps must not wrap into healing.
    const int64_t attack = static_cast<int64_t>(copterBase._attack) * DamageLevel();
    return static_cast<int32_t>(
        std::clamp<int64_t>(attack, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float Copter::FireRatePerStep() const { return _statsData ? _statsData->_fireRatePerStep : kLevelFireRateStep; }

float Copter::Firerate() const {
    return copterBase._fireRate + static_cast<float>(FireRateLevel()) * -FireRatePerStep();
}

void Copter::Start() { bullets.assign(kPoolSize, {}); }

void Copter::OnDestroy() {
    // Resting bullets go back to the pool now, those in flight when they land.
    for (engine::Ref<Bullet>& slot : bullets)
        if (slot) slot->Discard();
    bullets.clear();
}

namespace {
// Creation orders a copy of go and everything under it takes.
uint64_t CreationOrdersOfTree(const engine::GameObject& go) {
    uint64_t n = engine::Engine::CreationOrdersOf(go);
    for (const Transform* child : go.transform()->children()) n += CreationOrdersOfTree(*child->gameObject());
    return n;
}
}  // namespace

void Copter::StartShoot() {
    if (bullets.size() != static_cast<size_t>(kPoolSize)) bullets.resize(kPoolSize);
    Transform* firePoint = FirePoint() ? FirePoint() : transform();
    // The damage is taken now: a later damage level reaches the copter at its next fill.
    _fillAttack = Attack();
    _fillPoint = firePoint;
    for (engine::Ref<Bullet>& slot : bullets) {
        // Bullets of the earlier fill would otherwise stay this copter's for the rest of the run.
        if (slot) slot->Discard();
        slot = nullptr;
    }
    // Everything that goes by creation order (the order trigger contacts are
    // told in, among them) sees each slot's bullet as a copy made now.
    if (BulletTemplate) {
        _ordersPerBullet = CreationOrdersOfTree(*BulletTemplate->gameObject());
        _fillOrders = engine::Engine::Get().ReserveCreationOrders(_ordersPerBullet * kPoolSize);
    }
    _stopShooting = false;
    // A copter still firing (or finishing a volley after StopShoot) keeps its one routine.
    auto& routines = engine::Engine::Get().routines();
    if (!_fire || !routines.IsRunning(_fire)) _fire = StartRoutine(FireRoutine());
    if (!_sound || !routines.IsRunning(_sound)) _sound = StartRoutine(PlaySound());
}

Bullet* Copter::SlotBullet(int32_t slot) {
    engine::Ref<Bullet>& r = bullets[static_cast<size_t>(slot)];
    if (r || !BulletTemplate) return r.Get();
    Bullet* b = BulletPool::Get().Take(*BulletTemplate);
    if (!b) return nullptr;
    b->Renew(*BulletTemplate, _fillAttack, _fillPoint.Get(),
             _fillOrders + _ordersPerBullet * static_cast<uint64_t>(slot));
    r = b;
    return b;
}

void Copter::Shoot(const Vec3& direction) {
    if (bullets.empty()) return;
    const int32_t n = static_cast<int32_t>(bullets.size());
    if (bull < 0 || bull >= n) bull = 0;
    // The slots go in turn, but one whose bullet is still flying is passed over: launching
    // it again would take it off its way to a target and keep its lifetime from ever
    // running out. With every bullet in the air the shot is skipped, so the pool caps the
    // bullets in flight at its size.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = (bull + i) % n;
        Bullet* b = SlotBullet(slot);
        if (!b || b->InFlight()) continue;
        b->Run(direction, BulletSpeed(Rank()));
        bull = (slot + 1) % n;
        return;
    }
}

engine::Routine Copter::FireRoutine() {
    for (;;) {
        float f = std::clamp(Firerate(), kMinFirePeriod, kMaxFirePeriod);
        if (_stopShooting) co_return;
        Transform* fp = FirePoint() ? FirePoint() : transform();
        Shoot(fp->forward());
        if (spreadShoot) {
            // Not normalised: a little faster than the straight shot.
            Shoot(fp->forward() - 0.1f * fp->right());
            Shoot(fp->forward() + 0.1f * fp->right());
        }
        for (int32_t i = 0; i < _doubleShootMultiplier; ++i) {
            co_await engine::Seconds((f - attackSpeedMult) * 0.2f);
            fp = FirePoint() ? FirePoint() : transform();
            Shoot(fp->forward());
        }
        co_await engine::Seconds(f - attackSpeedMult);
        if (_stopShooting) co_return;
    }
}

engine::Routine Copter::PlaySound() {
    for (;;) {
        if (_stopShooting) co_return;
        if (_source) _source->Play();
        co_await engine::Seconds(std::max(0.1f, 0.5f - kLevelSoundStep * static_cast<float>(FireRateLevel())));
    }
}

void Copter::DisableAll() {
    _doubleShootMultiplier = 0;
    spreadShoot = false;
}

void Copter::DestroyCopter(float time) {
    // An enemy and an obstacle in one step: the copter dies once.
    if (_dying) return;
    // Leaving the mover at once keeps the squad from counting it again.
    transform()->SetParent(nullptr, true);
    _stopShooting = true;
    _dying = true;
    if (BulletTemplate && BulletTemplate->hitFX) {
        engine::GameObject* fx = engine::Instantiate(*BulletTemplate->hitFX, nullptr);
        fx->transform()->SetPositionAndRotation(transform()->position(), engine::Quat(1, 0, 0, 0));
        fx->SetActive(true);
        fx->transform()->SetLocalScale(fx->transform()->localScale() * 2.0f);
        engine::Destroy(fx, std::max(Bullet::EffectLifetime(fx), 0.05f));
    }
    engine::Destroy(gameObject(), time);
    // A copter that never joined a squad has nobody to tell.
    if (_copterStacking && _copterStacking->OnCopterDie.HasSubscribers()) _copterStacking->OnCopterDie.Invoke();
}

void Copter::Crash(const char* reason) {
    if (_dying) return;
    LoseReason::Note(reason);
    EventFeedback::Play(FeedbackEvent::CopterLost, transform()->position());
    DestroyCopter(0.15f);
}

void Copter::DestroyVisual() {
    static const engine::Color kBlink[] = {
        {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0.92156863f, 0.015686275f, 1}, {0, 1, 1, 1}, {1, 0, 1, 1},
    };
    if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>()) {
        if (renderer->materialCount() > 2) {
            engine::Material* m = renderer->material(2);
            engine::Sequence s = engine::Sequence::Create();
            for (const engine::Color& c : kBlink) s.Append(Tween::Color(m, c, 1.0f, renderer).SetEase(Ease::Linear));
            s.SetLoops(-1, engine::LoopType::Restart);
        }
    }
    if (auto* label = GetComponentInChildren<StackVisualUI>(true)) engine::Destroy(label->gameObject());
}

void Copter::MoveToMergePoint(Transform* startPoint, float delay, bool destroyOnArrival, Tween tween) {
    // The copter has left the run. Its way to the base may cross the track, where
    // an obstacle not yet taken would destroy it in flight (and the carrier with it).
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) c->SetEnabled(false);
    Tween::LocalRotate(transform(), {0, 0, 0}, 0.2f);
    if (!startPoint) return;
    Tween::Move(transform(), startPoint->position() + Vec3(0, 2, 0), 1.3f)
        .SetEase(Ease::Linear)
        .SetDelay(delay)
        .OnComplete([this, destroyOnArrival, tween]() mutable {
            tween.Play();
            if (destroyOnArrival) DestroyCopter(0);
        });
}

void Copter::RotateTowards(const engine::Component* enemyBoss) {
    if (!enemyBoss) return;
    Vec3 boss = enemyBoss->transform()->position();
    Tween::LookAt(transform(), {boss.x, transform()->position().y, boss.z}, 0.1f, engine::Vectors::Up);
}

void Copter::ComeToSquad(int32_t count) {
    // The slot (x) slides on its own, so a repacking that comes while the copter
    // is still on its way can take it over; height and depth finish regardless.
    constexpr float kSlide = 0.15f;
    _slotMove.Kill();
    _slotMove = Tween::LocalMoveX(transform(), static_cast<float>(count), kSlide).SetEase(Ease::Linear);
    Tween::LocalMoveY(transform(), 1, kSlide).SetEase(Ease::Linear);
    Tween::LocalMoveZ(transform(), 0, kSlide).SetEase(Ease::Linear).OnComplete([this] { StartShoot(); });
    Tween::LocalRotate(transform(), {0, 180, 0}, 0.1f);
}

void Copter::MoveToStack(Vec3 centerPos, float time) {
    _slotMove.Kill();
    Tween::LocalMove(transform(), centerPos, time).SetEase(Ease::Linear);
}

void Copter::MoveTo(int32_t slot) {
    // The latest placement wins: an earlier slide to another slot stops here.
    _slotMove.Kill();
    _slotMove = Tween::LocalMoveX(transform(), static_cast<float>(slot), 0.1f).SetEase(Ease::Linear);
}

void Copter::Setup(CopterStacking* copterStacking) { _copterStacking = copterStacking; }
