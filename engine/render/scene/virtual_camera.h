#pragma once
// VirtualCamera: a candidate view for the main camera. Without targets it looks
// from its own transform (so tweening that transform, a shake for instance,
// moves the view); with follow it sits at the target plus followOffset (world
// axes); with lookAt it turns to the target plus lookAtOffset. Switching its
// object on and off, and its priority, decide whether the CameraBrain shows it.
// Shake() adds a noise that fades out over its duration.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {

struct CameraPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;
};

class VirtualCamera final : public Component {
public:
    int32_t priority = 10;
    Ref<Transform> follow;
    Vec3 followOffset{0, 0, 0};
    Ref<Transform> lookAt;
    Vec3 lookAtOffset{0, 0, 0};
    float fieldOfView = 60.0f;

    template <class V>
    void Fields(V& v) {
        v("priority", priority);
        v("follow", follow);
        v("followOffset", followOffset);
        v("lookAt", lookAt);
        v("lookAtOffset", lookAtOffset);
        v("fieldOfView", fieldOfView);
    }

    // The view it gives now, shake included.
    CameraPose State() const;
    // Position noise of amplitude units and rotation noise of rotationDegrees,
    // both fading to nothing over duration seconds (game time); shakes add up.
    void Shake(float amplitude, float duration, float rotationDegrees = 0.0f, float frequency = 12.0f);
    bool IsShaking() const { return !shakes_.empty(); }
    // Whether a brain shows it now (blending in counts).
    bool IsLive() const;

    // When it was last switched on; later wins a tie of priority.
    uint64_t activationOrder() const { return activationOrder_; }
    // Every switched-on virtual camera.
    static std::vector<VirtualCamera*> Active();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Impulse {
        float amplitude, rotation, duration, frequency, elapsed;
        float seed;
    };
    std::vector<Impulse> shakes_;
    uint64_t activationOrder_ = 0;
    int listSlot_ = -1;
};

}  // namespace engine
