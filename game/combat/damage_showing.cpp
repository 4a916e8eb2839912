/*
 * Puts damage numbers on the screen from a fixed ring of labels. Start ties the clearing of them
 * to the UI's result signal. ShowDamage takes the label at k, stops its old tweens, places it
 * through the main camera and starts a new rise and fade.
 */
#include "game/combat/damage_showing.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/scene/camera.h"
#include "engine/tween/tween.h"
#include "game/ui/ui_instance.h"

using engine::Tween;
using engine::Vec3;

void DamageShowing::Start() {
    if (UIInstance::instance) UIInstance::instance->OnResultShown.Add(this, &DamageShowing::HideAll);
}

void DamageShowing::HideAll() {
    for (const engine::Ref<engine::Text>& label : damageLabels) {
        if (!label) continue;
        // The fade runs on the label and the rise on its transform, so both have to be stopped.
        Tween::Kill(label.Get());
        Tween::Kill(label->transform());
        label->color.a = 0.0f;
        label->gameObject()->SetActive(false);
    }
}

void DamageShowing::ShowDamage(Vec3 position, int32_t damage) {
    if (damageLabels.empty()) return;
    if (k < 0 || static_cast<size_t>(k) >= damageLabels.size()) k = 0;
    engine::Text* label = damageLabels[static_cast<size_t>(k)].Get();
    // k moves on before the null check, so an empty slot costs one number and does not block the
    // ring.
    if (++k >= static_cast<int32_t>(damageLabels.size())) k = 0;
    if (!label) return;

    // A label still rising from an earlier hit is taken over at once.
    Tween::Kill(label);
    Tween::Kill(label->transform());
    label->gameObject()->SetActive(true);

    const float r = engine::Random::insideUnitCircle().x;
    const Vec3 world = position + (r * 0.3f) * engine::Vectors::Right + engine::Vectors::Up;
    engine::Transform* t = label->transform();
    // On the canvas a world position is a screen position in pixels.
    if (engine::Camera* cam = engine::Camera::main()) {
        const Vec3 screen = cam->WorldToScreenPoint(world);
        t->SetPosition({screen.x, screen.y, t->position().z});
    }
    label->color.a = 1.0f;
    label->SetText(std::to_string(damage));
    // The rise starts from the position set above. The fade ends after 0.3 + 1.0 = 1.3 seconds,
    // before the 1.5 second rise does.
    Tween::LocalMoveY(t, t->localPosition().y + 100.0f, 1.5f);
    Tween::Fade(label, 0.0f, 1.0f).SetDelay(0.3f);
}
