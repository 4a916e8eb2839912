#pragma once
// Attacker: everything the squad's bullets can hurt. It holds the health, shows
// it on the label among its children and calls the kind's reactions.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/fx/event_feedback.h"
#include "game/squad/damageable.h"

class StackVisualUI;

class Attacker : public engine::Component, public Damageable {
public:
    // No lower bound: the killing hit may take it below 0.
    int32_t Health = 0;
    engine::Ref<StackVisualUI> stackVisual;

    template <class V>
    void Fields(V& v) {
        v("Health", Health);
        v("stackVisual", stackVisual);
    }

    bool Alive() const { return _alive; }

    // Kinds that override it call it once Health holds its starting value, so the label shows it.
    void Start() override;
    // Bullets hurt only through here; a dead attacker ignores further hits.
    void TakeDamage(int32_t damageData) override;

    virtual void OnTakeDamage(int32_t dam) {}
    // How a hit on this kind answers the player.
    virtual FeedbackEvent HitFeedback() const { return FeedbackEvent::BulletHit; }
    virtual void Die() {}

private:
    bool _alive = true;
};
