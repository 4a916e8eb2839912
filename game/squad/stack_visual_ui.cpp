#include "game/squad/stack_visual_ui.h"

#include "engine/core/game_object.h"
#include "engine/render/scene/camera.h"
#include "game/squad/copter.h"

int64_t StackVisualUI::ValueOfRank(int32_t rank) {
    if (rank < 0) return 1;
    if (rank >= 62) return INT64_MAX;
    return int64_t{1} << (rank + 1);
}

void StackVisualUI::SetText(std::string text) {
    if (!_viewText) _viewText = GetComponent<engine::WorldText>();
    if (_viewText) _viewText->SetText(std::move(text));
}

void StackVisualUI::Start() {
    if (needLook) return;
    copter = GetComponentInParent<Copter>();
    // Copters never change rank (merging makes new ones), so the label is set once.
    if (copter) SetText(std::to_string(ValueOfRank(copter->Rank())));
}

void StackVisualUI::Update() {
    if (!needLook) return;
    if (engine::Camera* cam = engine::Camera::main()) transform()->LookAt(cam->transform()->position());
}

void StackVisualUI::ShowHealth(int32_t health) {
    SetText(std::to_string(health));
    if (health <= 0) gameObject()->SetActive(false);
}
