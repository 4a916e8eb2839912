#include "game/combat/game_camera.h"

#include "engine/core/game_object.h"
#include "engine/render/scene/screen_effects.h"
#include "engine/tween/tween.h"
#include "game/flow/scene_extension_methods.h"

using Game::Scripts::Tools::SceneExtensionMethods;

void GameCamera::Start() { virtualCamera = GetComponent<engine::VirtualCamera>(); }

void GameCamera::MoveBackCam(engine::Transform* boss) {
    if (!virtualCamera_3) return;
    if (boss) virtualCamera_3->lookAt = boss;
    SceneExtensionMethods::Activate(virtualCamera_3.Get());
}

void GameCamera::FrameBoss(engine::Transform* boss) {
    if (!virtualCamera_3) return;
    if (!boss && virtualCamera_3->lookAt) {
        engine::Transform* view = virtualCamera_3->transform();
        const engine::Vec3 dir = virtualCamera_3->lookAt->position() + virtualCamera_3->lookAtOffset - view->position();
        if (glm::length(dir) > 1e-5f) view->SetRotation(engine::Rotations::LookRotation(dir, engine::Vectors::Up));
    }
    virtualCamera_3->lookAt = boss;
}

void GameCamera::EnableSecondCam() {
    if (virtualCamera_2) SceneExtensionMethods::Activate(virtualCamera_2.Get());
}

void GameCamera::ShakeCam() {
    // A player who asked for reduced motion gets no shaking view.
    if (!virtualCamera_3 || engine::ScreenEffects::ReducedMotion()) return;
    engine::Tween::ShakeRotation(virtualCamera_3->transform(), 0.3f, 0.3f, 10, 90.0f, false, true);
    // A view turned to a boss takes its turn from the boss, not from its
    // object: it shakes through its own noise.
    if (virtualCamera_3->lookAt) virtualCamera_3->Shake(0.0f, 0.3f, 0.3f, 10.0f);
}
