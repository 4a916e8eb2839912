/*
 * Each late update projects the target plus its offset to the screen and moves the label there.
 */
#include "game/combat/health_panel_position.h"

#include <string>

#include "engine/render/scene/camera.h"

void HealthPanelPosition::Start() { levelText = GetComponent<engine::Text>(); }

void HealthPanelPosition::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!target || !cam) return;
    const engine::Vec3 screen = cam->WorldToScreenPoint(target->position() + offset);
    // Keeps the label's own z and takes only x and y from the projection.
    transform()->SetPosition({screen.x, screen.y, transform()->position().z});
}

void HealthPanelPosition::SetCount(int32_t count) {
    if (levelText) levelText->SetText(std::to_string(count));
}
