#pragma once
// GameCamera: the game's three virtual cameras: the run's view (on this
// object), the base's view and the boss fight's view. The camera brain shows
// the live one and blends between them.
#include "engine/core/component.h"
#include "engine/core/ref.h"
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
    // Switches the boss fight's view on.
    void MoveBackCam();
    // A short rotation shake of the boss fight's view.
    void ShakeCam();
    // Switches the base's view on.
    void EnableSecondCam();
};
