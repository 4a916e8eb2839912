/*
 * Recolours a floor tile and drops pickups under its transform. Both droppers copy a template, set
 * the payout, place and scale the copy, and only then call DrawAtWorldScale, which measures the
 * scale around each coin and so must come last.
 */
#include "game/base/hexagon.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "game/track/money.h"

void Hexagon::Awake() { meshRenderer = GetComponent<engine::MeshRenderer>(); }

void Hexagon::SetColor(const engine::Color& col, bool enabling, float delay) {
    if (!meshRenderer) return;
    engine::Material* mat = meshRenderer->material(0);
    if (!mat) return;
    if (!enabling) {
        mat->SetColor(kColorProperty, col);
        return;
    }
    // Two yoyo loops of 0.3 s bring the height back to where it began, 0.6 s after the delay; the
    // colour is done after 0.13 s.
    engine::Tween::ScaleBy(transform(), {0, 0.3f, 0}, 0.3f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(2, engine::LoopType::Yoyo)
        .SetDelay(delay);
    engine::Tween::Color(mat, kColorProperty, col, 0.13f, meshRenderer.Get()).SetDelay(delay);
}

void Hexagon::SpawnMoney() {
    if (!money) return;
    engine::GameObject* group = engine::Instantiate(*money->gameObject(), transform());
    if (!group) return;
    for (Money* pickup : group->GetComponentsInChildren<Money>(true)) pickup->moneyAdd = cost;
    group->transform()->SetLocalPosition({0, 4, 0});
    group->transform()->SetLocalScale(engine::Vec3(2.0f));
    group->SetActive(true);
    DrawAtWorldScale(*group);
}

void Hexagon::InitZeroMoney() {
    if (!moneyTemplate) return;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* pickup = engine::Instantiate(*moneyTemplate->gameObject(), transform());
        if (!pickup) continue;
        if (auto* m = pickup->GetComponent<Money>()) m->moneyAdd = cost;
        // Separate samples for x and z, so the pickups spread over a square reaching 5 local units
        // each way, not a disc.
        const float a = engine::Random::insideUnitCircle().x;
        const float b = engine::Random::insideUnitCircle().y;
        pickup->transform()->SetLocalPosition({5.0f * a, 3.0f, 5.0f * b});
        pickup->transform()->SetLocalScale(engine::Vec3(3.0f));
        pickup->SetActive(true);
        DrawAtWorldScale(*pickup);
    }
}

void Hexagon::DrawAtWorldScale(engine::GameObject& dropped) const {
    if (pickupWorldScale <= 0) return;
    // Scaled up and under a wide tile, the coin itself would be drawn several
    // metres across and fill the picture; only its drawing shrinks back.
    for (Money* pickup : dropped.GetComponentsInChildren<Money>(true)) {
        engine::Transform* model = pickup->_model.Get();
        if (!model || !model->parent()) continue;
        // Divides the parent's scale out per axis: a wanted 1 under (6, 3, 6) gives a local (1/6,
        // 1/3, 1/6). The floor prevents a division by zero. It is worked out once, so later
        // scaling of the parent still shows.
        const engine::Vec3 around = glm::max(model->parent()->lossyScale(), engine::Vec3(1e-4f));
        model->SetLocalScale(engine::Vec3(pickupWorldScale) / around);
    }
}
