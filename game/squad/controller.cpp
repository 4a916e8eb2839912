#include "game/squad/controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/scene/camera.h"
#include "engine/ui/ui.h"
#include "game/squad/copter_stacking.h"
#include "game/ui/ui_instance.h"

namespace Controllers {

using engine::Input;
using engine::Vec3;
using engine::Mathf::Clamp;

void Controller::Start() { StartRoutine(WaitForTap()); }

bool Controller::IsPointerOverUIObject() { return !engine::UI::RaycastAll(Input::pointerPosition()).empty(); }

// Without a main camera the pointer is divided by the screen size, so drags are still measured in
// fractions of the screen.
Vec3 Controller::PointerViewport() {
    if (engine::Camera* cam = engine::Camera::main()) return cam->ScreenToViewportPoint(Input::mousePosition());
    engine::Vec2 p = Input::pointerPosition();
    engine::Vec2 size = engine::Screen::size();
    return {p.x / size.x, p.y / size.y, 0.0f};
}

void Controller::RecordPress() {
    firstTouch = PointerViewport();
    if (_bottomMover) startPos = _bottomMover->localPosition();
}

engine::Routine Controller::WaitForTap() {
    co_await engine::NextFrame();
    // A press on a screen button is the button's, not the run's; and while the
    // offline offer is up, no press starts the run behind it.
    while (IsPointerOverUIObject() || !Input::GetMouseButtonDown(0) ||
           (UIInstance::instance && UIInstance::instance->OfflinePanelOpen()))
        co_await engine::NextFrame();
    _gameStart = true;
    StartSpawner();
    RecordPress();
    if (copterStacking) copterStacking->gameObject()->SetActive(true);
    if (UIInstance::instance) UIInstance::instance->DisaleUpgradePanel();
    if (PlayerSplines) {
        PlayerSplines->followSpeed = maxSpeed;
        PlayerSplines->Play();
    }
}

void Controller::StartSpawner() {
    // A run without a spawner just has no enemies.
    if (spawner) spawner->StartSpawn();
}

void Controller::Update() {
    if (!_gameStart || !_bottomMover) return;
    // A new press only moves the anchor, so the mover does not jump to wherever the pointer lands.
    if (Input::GetMouseButtonDown(0)) {
        RecordPress();
        return;
    }
    if (!Input::GetMouseButton(0)) return;
    Vec3 vp = PointerViewport();
    float k = bottomMoveSpeed;
    engine::Transform* mover = _bottomMover.Get();
    // With k at 10, dragging 0.2 of the width shifts x by 2, and 0.2 of the height shifts z by 4.
    mover->SetLocalPosition(
        {startPos.x + k * (vp.x - firstTouch.x), startPos.y, startPos.z + k * (vp.y - firstTouch.y) * 2.0f});
    // The forward offset shares the sideways range, and the mover stays at height 0.
    Vec3 p = mover->localPosition();
    // The anchor is left unclamped, so a drag carried past a bound has to come back the same
    // distance before the mover leaves the edge.
    mover->SetLocalPosition({Clamp(p.x, boundLeft, boundRight), 0.0f, Clamp(p.z, boundLeft, boundRight)});
    if (_looker) _looker->SetLocalPosition({mover->localPosition().x, 0.0f, 0.0f});
}

void Controller::Loose() {
    maxSpeed = 0.0f;
    // Started on the UI instance, not on this component, which is destroyed right after.
    if (UIInstance::instance) UIInstance::instance->StartRoutine(UIInstance::instance->LooseRoutine(1.0f));
    engine::Destroy(this);
}

}  // namespace Controllers
