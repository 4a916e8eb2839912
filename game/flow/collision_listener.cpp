#include "game/flow/collision_listener.h"

#include "engine/render/scene/material.h"
#include "engine/tween/tween.h"

void CollisionListener::OnTriggerEnter(engine::Collider& other) {
    // The callbacks first: a handler that switches this object off still gets the animation.
    if (OnEnter.HasSubscribers()) OnEnter.Invoke(other);
    if (_showAnimation) EnterAnimate();
}

void CollisionListener::OnTriggerExit(engine::Collider& other) {
    if (OnExit.HasSubscribers()) OnExit.Invoke(other);
    if (_showAnimation) ExitAnimate();
}

void CollisionListener::EnterAnimate() { Animate(0.15f, 360.0f, 0.0f); }

void CollisionListener::ExitAnimate() { Animate(-0.15f, 0.0f, 360.0f); }

void CollisionListener::Animate(float scaleChange, float arcFrom, float arcTo) {
    // Changes add up, so each exit undoes the swell of its entry even when they overlap.
    engine::Tween::ScaleBy(transform(), engine::Vec3(scaleChange), 0.5f);
    engine::Material* material = _fillSprite ? _fillSprite->material() : nullptr;
    if (!material) return;
    engine::Ref<engine::Material> arc = material;
    engine::Tween::Value<float>(arcFrom, arcTo, 0.5f, [arc](float v) {
        if (arc) arc->SetFloat(kArcProperty, v);
    }).SetTarget(material);
}
