#include "game/ui/money_show.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/scene/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/ui/ui_instance.h"

void MoneyShow::MoveToTarget(int32_t mon, engine::Vec3 pos) {
    if (!moneyTemplate) return;
    engine::GameObject* icon = engine::Instantiate(*moneyTemplate->gameObject(), transform());
    if (!icon) return;
    icon->SetActive(true);
    engine::Transform* t = icon->transform();
    t->SetLocalScale(engine::Vec3(engine::Random::Range(0.7f, 0.9f)));
    if (UIInstance::instance) t->SetParent(UIInstance::instance->transform(), true);
    // On the canvas a world position is a screen position in pixels.
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vec3 screen = cam->WorldToScreenPoint(pos);
        t->SetPosition({screen.x, screen.y, t->position().z});
    }
    const engine::Vec3 to = moveTarget ? moveTarget->transform()->position() : t->position();
    // Bound to this screen, not to whoever called: a bullet or copter gone
    // before the icon lands must not take the kill money with it.
    engine::Tween::Move(t, to, 0.4f).SetEase(engine::Ease::InSine).SetLink(this).OnComplete([mon] {
        if (UIInstance::instance) UIInstance::instance->AddCoint(mon);
    });
    if (auto* image = icon->GetComponent<engine::Image>())
        engine::Tween::Fade(image, 0.0f, 0.2f).SetDelay(0.2f).SetEase(engine::Ease::InSine).SetLink(this);
}
