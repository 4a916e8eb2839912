#include "game/squad/bullet_pool.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/squad/bullet.h"

namespace {
// One per world; a world torn down takes its pool along and the reference says so.
engine::Ref<BulletPool>& Current() {
    static engine::Ref<BulletPool> pool;
    return pool;
}
}  // namespace

BulletPool& BulletPool::Get() {
    engine::Ref<BulletPool>& pool = Current();
    if (!pool || pool->gameObject()->IsDestroyQueued()) {
        engine::Engine& e = engine::Engine::Get();
        engine::GameObject* go = e.persistentScene().CreateGameObject("Bullet Pool");
        pool = go->AddComponent<BulletPool>();
        pool->watch_.pool = pool.Get();
        e.AddSystem(&pool->watch_);
        pool->watching_ = true;
    }
    return *pool;
}

BulletPool* BulletPool::Find() {
    engine::Ref<BulletPool>& pool = Current();
    return pool && !pool->gameObject()->IsDestroyQueued() ? pool.Get() : nullptr;
}

Bullet* BulletPool::Take(const Bullet& tmpl) {
    for (size_t i = spares_.size(); i-- > 0;) {
        const Spare s = spares_[i];
        const bool gone = !s.bullet || s.bullet->gameObject()->IsDestroyQueued();
        if (!gone && !(s.tmpl == tmpl.Id())) continue;
        spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!gone) return s.bullet.Get();
    }
    // Made under the pool so it lives in its scene, then a root of its own.
    Bullet* b = engine::Instantiate(tmpl, transform());
    if (!b) return nullptr;
    // Resting bullets are switched off until they are launched.
    if (b->gameObject()->activeSelf()) b->gameObject()->SetActive(false);
    b->transform()->SetParent(nullptr, false);
    b->_template = tmpl.Id();
    made_.push_back(b);
    return b;
}

void BulletPool::UnloadWatch::OnSceneUnloading() {
    for (Bullet* b : pool->made_)
        if (b->InFlight()) b->Recall();
}

void BulletPool::OnDestroy() {
    if (!watching_) return;
    if (engine::Engine* e = engine::Engine::Current()) e->RemoveSystem(&watch_);
    watching_ = false;
}

void BulletPool::Give(Bullet* b) {
    if (!b || !b->IsAlive()) return;
    spares_.push_back({b, b->_template});
}

void BulletPool::Forget(Bullet* b) { std::erase(made_, b); }
