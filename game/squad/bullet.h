#pragma once
// Bullet: a pooled projectile. It rests switched off in the bullet pool, set as
// if under its copter's fire point, flies under physics when launched, hurts the
// first attacker it touches and comes back to rest at the first contact or
// after its lifetime. Resting and flying it stays in the scene that outlives
// level loads, so it is never copied again for a later copter or level.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/scene/trail_renderer.h"
#include "engine/tween/tween.h"

class Bullet : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::TrailRenderer> _trail;
    engine::Ref<engine::Collider> _collider;
    // Lifetime in seconds.
    float _destroyDelay = 4.0f;
    // A child of the template; rides under the bullet in flight and stays where it last hit.
    engine::Ref<engine::GameObject> hitFX;
    engine::Tween _destroyTween;
    // Where the bullet rests (as if a child of it): its copter's fire point.
    engine::Ref<engine::Transform> parent;
    // The template it was copied from, so the pool hands it out for that one only.
    engine::ObjectId _template{};
    int32_t _damage = 0;

    template <class V>
    void Fields(V& v) {
        v("_rigidbody", _rigidbody);
        v("_trail", _trail);
        v("_collider", _collider);
        v("_destroyDelay", _destroyDelay);
        v("hitFX", hitFX);
        v("parent", parent);
        v("_damage", _damage);
    }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    virtual void Run(engine::Vec3 direction, float speed);
    virtual void Remove();
    virtual void SetDamageData(int32_t dam, engine::Transform* par);

    void OnReset();
    engine::GameObject* GetVFX() const { return hitFX.Get(); }

    // Its copter no longer fires it (the copter refilled or went): a resting
    // bullet goes back to the pool now, one in flight when its flight ends.
    void Discard();
    bool InFlight() const;
    // Its flight ends now and it goes back to the pool: its level is being
    // unloaded, which used to take the bullet with it.
    void Recall();
    // Handed out of the pool for a copter's fill: it is then as a fresh copy of
    // its template made there would be, with that copy's creation orders from
    // firstOrder on (which the copter reserved at its fill).
    void Renew(const Bullet& tmpl, int32_t dam, engine::Transform* par, uint64_t firstOrder);

    // How long an effect's particles take to play out, so a left-behind effect can go afterwards.
    static float EffectLifetime(const engine::GameObject* effect);

private:
    bool _discarded = false;
    // Rest and launch take the placements a child of the fire point would have.
    void RestBy(engine::Transform* firePoint);
    void LeaveFrom(engine::Transform* firePoint);
    void BackToPool();
    // Where a copy used to be destroyed: the bullet takes new ids, so whatever
    // named the old ones (tweens made while it was hitting, among them) ends
    // as it did then.
    void TakeNewIds();
    void ReleaseAtEndOfFrame();
};
