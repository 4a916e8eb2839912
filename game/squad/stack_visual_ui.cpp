#include "game/squad/stack_visual_ui.h"

#include "engine/core/game_object.h"
#include "engine/render/scene/camera.h"
#include "game/squad/copter.h"

int64_t StackVisualUI::ValueOfRank(int32_t rank) {
    if (rank < 0) return 1;
    if (rank >= 62) return INT64_MAX;
    return int64_t{1} << (rank + 1);
}

void StackVisualUI::SetText(const std::string& text) {
    if (!_viewText) _viewText = GetComponent<engine::WorldText>();
    if (_viewText) _viewText->SetText(text);
}

void StackVisualUI::Start() {
    if (needLook) return;
    copter = GetComponentInParent<Copter>();
    // Copters never change rank (merging makes new ones), so the label is set once.
    if (copter) SetText(std::to_string(ValueOfRank(copter->Rank())));
}

void StackVisualUI::Update() {
    if (!needLook) return;
    // Text reads from the side its forward points away from, so the label
    // looks along the camera's line of sight, not back at the camera (that
    // shows it mirrored).
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec3 away = transform()->position() - cam->transform()->position();
    if (engine::Vectors::Magnitude(away) > 1e-5f) transform()->SetRotation(engine::Rotations::LookRotation(away));
}

void StackVisualUI::ShowHealth(int32_t health) {
    SetText(std::to_string(health));
    if (health <= 0) gameObject()->SetActive(false);
}
