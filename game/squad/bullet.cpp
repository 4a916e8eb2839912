#include "game/squad/bullet.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/particle_system.h"
#include "game/squad/damageable.h"

using engine::Transform;
using engine::Vec3;

void Bullet::Start() {
    auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer || renderer->materialCount() == 0) return;
    engine::Material* m = renderer->drawnMaterial(0);
    if (!m) return;
    // The trail and the hit effect take the bullet's own colour.
    engine::Color c = m->GetColor(engine::Material::kBaseColor);
    if (_trail) _trail->startColor = c;
    if (hitFX)
        for (auto* ps : hitFX->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->startColor = c;
}

void Bullet::SetDamageData(int32_t dam, Transform* par) {
    _damage = dam;
    parent = par;
}

void Bullet::Run(Vec3 direction, float speed) {
    // On first, then the effect under it: the engine copies the child list of every
    // object it switches, and a pooled bullet is switched with every shot.
    gameObject()->SetActive(true);
    transform()->SetParent(nullptr, true);
    if (hitFX) hitFX->transform()->SetParent(transform(), true);
    if (_rigidbody) _rigidbody->velocity = direction * speed;
    if (_trail) _trail->Clear();
    if (_collider) _collider->SetEnabled(true);
    // One timer per bullet, played again at every launch (and from the start if it is
    // still in flight), so firing makes no new tweens.
    if (_destroyTween.IsActive())
        _destroyTween.Restart();
    else
        _destroyTween = engine::Tween::DelayedCall(_destroyDelay, [this] { Remove(); }).SetLink(this).SetAutoKill(false);
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
    // Only the first contact of a flight counts.
    if (!_collider || !_collider->enabled() || !gameObject()->activeInHierarchy()) return;
    if (hitFX) {
        Transform* fx = hitFX->transform();
        fx->SetParent(nullptr, true);
        hitFX->SetActive(false);
        hitFX->SetActive(true);
        fx->SetPosition(transform()->position());
    }
    if (auto* target = other.gameObject()->GetComponent<Damageable>()) target->TakeDamage(_damage);
    Remove();
}

void Bullet::Remove() {
    // Stopped without completing; the next launch plays it again.
    _destroyTween.Pause();
    OnReset();
}

void Bullet::OnReset() {
    if (_rigidbody) _rigidbody->velocity = Vec3(0.0f);
    if (_trail) _trail->Clear();
    if (_collider) _collider->SetEnabled(false);
    // Nothing to rest under any more: the copter is gone or fires a newer fill.
    if (_discarded || !parent) {
        engine::Destroy(gameObject());
        return;
    }
    transform()->SetParent(parent.Get(), true);
    transform()->SetLocalPosition(Vec3(0.0f));
    // An effect still riding on the bullet rests beside it, switched off, so the bullet
    // has no children when it is switched (see Run).
    if (hitFX && hitFX->transform()->parent() == transform()) {
        hitFX->transform()->SetParent(parent.Get(), true);
        hitFX->SetActive(false);
    }
    gameObject()->SetActive(false);
}

void Bullet::Discard() {
    _discarded = true;
    if (!InFlight()) engine::Destroy(gameObject());
}

bool Bullet::InFlight() const { return gameObject()->activeSelf() && transform()->parent() == nullptr; }

void Bullet::OnDestroy() {
    _destroyTween.Kill();
    // An effect left where the bullet last hit goes once it has played out; one resting
    // beside the bullet goes with it.
    if (!hitFX || hitFX->transform()->IsChildOf(transform()) || hitFX->IsDestroyQueued()) return;
    bool resting = parent && hitFX->transform()->parent() == parent.Get();
    engine::Destroy(hitFX.Get(), resting ? 0.0f : std::max(EffectLifetime(hitFX.Get()), 0.05f));
}

float Bullet::EffectLifetime(const engine::GameObject* effect) {
    float longest = 0.0f;
    if (!effect) return longest;
    for (auto* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true))
        longest = std::max(longest, ps->duration + ps->startLifetime);
    return longest;
}
