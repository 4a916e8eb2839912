#pragma once
// GameCamera: the game's three virtual cameras: the run's view (on this
// object), the base's view and the boss fight's view. The camera brain shows
// the live one and blends between them.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/scene/virtual_camera.h"

class GameCamera : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> virtualCamera;
    // The base's view.
    engine::Ref<engine::VirtualCamera> virtualCamera_2;
    // The boss fight's view.
    engine::Ref<engine::VirtualCamera> virtualCamera_3;

    template <class V>
    void Fields(V& v) {
        v("virtualCamera_2", virtualCamera_2);
        v("virtualCamera_3", virtualCamera_3);
    }

    void Start() override;
    // Switches the boss fight's view on. Given a boss, the view turns to it
    // (its lookAtOffset aims a little off it), so the fight stays in the
    // middle of the picture wherever the boss walks.
    void MoveBackCam(engine::Transform* boss = nullptr);
    // Turns the boss fight's view to another boss (the next, when one dies);
    // with none, it holds the way it looks now, so the last boss's fall does
    // not swing the view away.
    void FrameBoss(engine::Transform* boss);
    // A short rotation shake of the boss fight's view.
    void ShakeCam();
    // Switches the base's view on.
    void EnableSecondCam();
};
