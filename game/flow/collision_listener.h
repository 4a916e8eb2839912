#pragma once
// CollisionListener: turns the trigger reports of its object's volume into the
// OnEnter and OnExit callbacks, so one owner can listen to volumes on child
// objects. It does not judge what entered: every collider is passed on.
// Optionally entry and exit play a small swell and a sweep of a circular fill.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/physics/collider.h"
#include "engine/render/scene/mesh_renderer.h"

class CollisionListener : public engine::Component {
public:
    engine::Signal<engine::Collider&> OnEnter;
    engine::Signal<engine::Collider&> OnExit;
    // The circular fill; its own material's "_Arc1" is the open angle in degrees.
    // A mesh renderer, since that is what gives each renderer its own material.
    engine::Ref<engine::MeshRenderer> _fillSprite;
    bool _showAnimation = false;

    template <class V>
    void Fields(V& v) {
        v("_fillSprite", _fillSprite);
        v("_showAnimation", _showAnimation);
    }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void EnterAnimate();
    void ExitAnimate();

    static constexpr const char* kArcProperty = "_Arc1";

private:
    void Animate(float scaleChange, float arcFrom, float arcTo);
};
