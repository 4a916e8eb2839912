#include "game/combat/health_bar.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/scene/camera.h"
#include "game/combat/attacker.h"

void HealthBar::Start() {
    if (!attacker) attacker = GetComponentInParent<Attacker>();
}

float HealthBar::Share(int32_t health, int32_t full) {
    if (full <= 0) return 0.0f;
    return std::clamp(static_cast<float>(health) / static_cast<float>(full), 0.0f, 1.0f);
}

void HealthBar::LateUpdate() {
    if (!attacker) return;
    // The attacker sets its health at its own start, which may come after
    // this one's; the most it has shown is the full bar.
    full_ = std::max(full_, attacker->Health);
    if (fill) {
        const float share = Share(attacker->Health, full_);
        fill->SetLocalScale({share, 1.0f, 1.0f});
        engine::Vec3 p = fill->localPosition();
        p.x = -0.5f * width * (1.0f - share);
        fill->SetLocalPosition(p);
    }
    // Looks along the camera's line of sight, as the health labels do, so it is seen from its front.
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec3 away = transform()->position() - cam->transform()->position();
    if (engine::Vectors::Magnitude(away) > 1e-5f) transform()->SetRotation(engine::Rotations::LookRotation(away));
}
