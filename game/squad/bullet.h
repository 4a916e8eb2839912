#pragma once
// Bullet: a pooled projectile. It rests switched off under its copter's fire
// point, flies under physics when launched, hurts the first attacker it touches
// and comes back to its fire point at the first contact or after its lifetime.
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
    // Where the bullet rests: its copter's fire point.
    engine::Ref<engine::Transform> parent;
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

    // Its copter no longer fires it (the pool was refilled): a resting bullet
    // goes now, one in flight when its flight ends.
    void Discard();
    bool InFlight() const;

    // How long an effect's particles take to play out, so a left-behind effect can go afterwards.
    static float EffectLifetime(const engine::GameObject* effect);

private:
    bool _discarded = false;
};
