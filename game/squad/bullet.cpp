#include "game/squad/bullet.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/particle_system.h"
#include "game/squad/bullet_pool.h"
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

void Bullet::Renew(const Bullet& tmpl, int32_t dam, Transform* par, uint64_t firstOrder) {
    // The template's own components and then its effect's, as a copy numbers them.
    engine::Engine& e = engine::Engine::Get();
    const uint64_t next = e.StampCreationOrders(*gameObject(), firstOrder);
    if (hitFX) e.StampCreationOrders(*hitFX, next);
    const Transform* t = tmpl.transform();
    transform()->SetLocalPosition(t->localPosition());
    transform()->SetLocalRotation(t->localRotation());
    transform()->SetLocalScale(t->localScale());
    // A fresh copy's collider is on (the bullet being off keeps it out of the
    // world), and it makes its timer at its first launch.
    if (_collider) _collider->SetEnabled(true);
    _destroyTween.Kill();
    _discarded = false;
    SetDamageData(dam, par);
}

// From rest (placed as a child of the fire point would be) to flight, with the
// numbers that reparenting a real child to the root would give. A resting
// bullet is a root too: under one parent, the thousands of them would make
// every launch search its parent's child list.
void Bullet::LeaveFrom(Transform* firePoint) {
    Transform* t = transform();
    const Vec3 lp = t->localPosition();
    const engine::Mat4& m = firePoint->localToWorldMatrix();
    const Vec3 wp = Vec3(m[0] * lp.x + m[1] * lp.y + m[2] * lp.z + m[3]);
    const engine::Quat wr = glm::normalize(firePoint->rotation() * t->localRotation());
    Vec3 ws = t->localScale();
    for (const Transform* p = firePoint; p; p = p->parent()) ws *= p->localScale();
    t->SetParent(nullptr, false);
    t->SetLocalRotation(wr);
    t->SetLocalPosition(wp);
    t->SetLocalScale(ws);
}

// Back to rest: placed as a child of the fire point would be, at its origin.
void Bullet::RestBy(Transform* firePoint) {
    Transform* t = transform();
    const engine::Quat wr = t->localRotation();  // at the root, its rotation
    const Vec3 ws = t->localScale();
    const engine::Quat lr = glm::inverse(firePoint->rotation()) * wr;
    const Vec3 ps = firePoint->lossyScale();
    t->SetLocalRotation(lr);
    t->SetLocalPosition(Vec3(0.0f));
    t->SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
}

void Bullet::BackToPool() {
    BulletPool* pool = BulletPool::Find();
    if (!pool || gameObject()->IsDestroyQueued()) {
        engine::Destroy(gameObject());
        return;
    }
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
    pool->Give(this);
}

void Bullet::Run(Vec3 direction, float speed) {
    // Placed first, then on, then the effect under it: the engine copies the
    // child list of every object it switches, and a pooled bullet is switched
    // with every shot.
    if (parent) LeaveFrom(parent.Get());
    gameObject()->SetActive(true);
    if (hitFX) hitFX->transform()->SetParent(transform(), true);
    if (_rigidbody) _rigidbody->velocity = direction * speed;
    if (_trail) _trail->Clear();
    if (_collider) _collider->SetEnabled(true);
    // One timer per bullet, played again at every launch (and from the start if it is
    // still in flight), so firing makes no new tweens.
    if (_destroyTween.IsActive()) _destroyTween.Restart();
    else
        _destroyTween =
            engine::Tween::DelayedCall(_destroyDelay, [this] { Remove(); }).SetLink(this).SetAutoKill(false);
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
    // Nothing to rest by any more: the copter is gone or fires a newer fill.
    if (_discarded || !parent) {
        ReleaseAtEndOfFrame();
        return;
    }
    RestBy(parent.Get());
    // An effect still riding on the bullet rests beside it, switched off, so the bullet
    // has no children when it is switched (see Run).
    if (hitFX && hitFX->transform()->parent() == transform()) {
        hitFX->transform()->SetParent(nullptr, true);
        hitFX->SetActive(false);
    }
    gameObject()->SetActive(false);
}

void Bullet::Discard() {
    _discarded = true;
    if (!InFlight()) ReleaseAtEndOfFrame();
}

// It leaves the world where a destroyed copy used to, at the end of the frame,
// so everything that joins the world after it finds the world as it did.
void Bullet::ReleaseAtEndOfFrame() {
    engine::Engine::Get().SwitchOffAtEndOfFrame(gameObject(), [self = engine::Ref<Bullet>(this)] {
        if (Bullet* b = self.Get()) {
            b->TakeNewIds();
            b->BackToPool();
        }
    });
}

void Bullet::TakeNewIds() {
    auto renew = [](engine::GameObject* go) {
        go->Reissue();
        for (const auto& c : go->components()) c->Reissue();
    };
    // Its own links name the old ids too: they are set again to the same parts.
    engine::Rigidbody* rb = _rigidbody.Get();
    engine::TrailRenderer* trail = _trail.Get();
    engine::Collider* collider = _collider.Get();
    engine::GameObject* fx = hitFX.Get();
    renew(gameObject());
    if (fx && fx->transform()->parent() == transform()) renew(fx);
    _rigidbody = rb;
    _trail = trail;
    _collider = collider;
    hitFX = fx;
}

void Bullet::Recall() {
    _discarded = true;
    _destroyTween.Pause();
    if (_rigidbody) _rigidbody->velocity = Vec3(0.0f);
    if (_trail) _trail->Clear();
    if (_collider) _collider->SetEnabled(false);
    gameObject()->SetActive(false);
    TakeNewIds();
    BackToPool();
}

bool Bullet::InFlight() const { return gameObject()->activeSelf() && transform()->parent() == nullptr; }

void Bullet::OnDestroy() {
    _destroyTween.Kill();
    if (BulletPool* pool = BulletPool::Find()) pool->Forget(this);
    // An effect left where the bullet last hit goes once it has played out; a
    // resting one goes with it.
    if (!hitFX || hitFX->transform()->IsChildOf(transform()) || hitFX->IsDestroyQueued()) return;
    engine::Destroy(hitFX.Get(), hitFX->activeSelf() ? std::max(EffectLifetime(hitFX.Get()), 0.05f) : 0.0f);
}

float Bullet::EffectLifetime(const engine::GameObject* effect) {
    float longest = 0.0f;
    if (!effect) return longest;
    for (auto* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true))
        longest = std::max(longest, ps->duration + ps->startLifetime);
    return longest;
}
