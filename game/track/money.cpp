/*
 * Animates the coin's model and turns a trigger contact into a payment. A contact from the squad
 * or the carrier leads to Collect, which gives feedback, pays the wallet and ends by switching the
 * object off.
 */
#include "game/track/money.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/fx/event_feedback.h"
#include "game/squad/copter_stacking.h"
#include "game/ui/ui_instance.h"

using engine::Ease;
using engine::Tween;

void Money::Start() {
    if (!_model) return;
    // The relative full turn ends where it began, so with linear easing each restart shows no
    // jump.
    Tween::LocalRotate(_model.Get(), {0, 360, 0}, 5.0f, engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
    Tween::LocalMoveY(_model.Get(), 0.1f, 1.0f)
        .SetRelative()
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

bool Money::IsCarrier(const engine::Collider& other) {
    // Looked up by its registered name: the base's carrier may sit on the
    // collider's object or any of its parents.
    const engine::TypeInfo* carrier = engine::TypeRegistry::Find("UpgradablePlayer");
    // Without a registered carrier type no collider counts as the carrier; the squad can still
    // collect.
    if (!carrier || !carrier->isInstance) return false;
    for (engine::Transform* t = other.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (carrier->isInstance(c.get())) return true;
    return false;
}

void Money::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->GetComponent<CopterStacking>() || IsCarrier(other)) Collect();
}

void Money::Collect() {
    engine::Haptics::Medium();
    EventFeedback::Play(FeedbackEvent::CoinPicked, transform()->position());
    if (UIInstance::instance) UIInstance::instance->AddCoint(moneyAdd);
    EnableVfx();
}

void Money::EnableVfx() {
    if (vfxCollection) {
        vfxCollection->SetActive(true);
        // Detached with its world pose kept: as a child, the effect would vanish when the coin is
        // switched off below.
        vfxCollection->transform()->SetParent(nullptr, true);
    }
    // Off, so the coin can be collected only once.
    gameObject()->SetActive(false);
}
