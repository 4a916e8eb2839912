#pragma once
// CameraBrain: on the main camera's object, it shows the live virtual camera:
// the switched-on one with the highest priority, the most recently switched on
// winning a tie. When the live one changes, the view blends from what was shown
// to the new one over defaultBlend seconds (game time) with an ease in-out
// (position, rotation, field of view); a blend cut short starts the next from
// wherever the view was. The first camera it ever shows is cut to at once.
// It runs in LateUpdate, after the targets have moved.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/scene/virtual_camera.h"

namespace engine {

class CameraBrain final : public Component {
public:
    float defaultBlend = 2.0f;

    template <class V>
    void Fields(V& v) {
        v("defaultBlend", defaultBlend);
    }

    // The one shown now (or being blended to); nullptr before any.
    VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    // 0 at the start of a blend, 1 when it is done (eased).
    float BlendWeight() const;
    const CameraPose& output() const { return output_; }

    // The ease of every blend: smooth in and out, 0 -> 0, 0.5 -> 0.5, 1 -> 1.
    static float EaseInOut(float t);
    // Which of the switched-on virtual cameras should be live.
    static VirtualCamera* ChooseLive();

    void LateUpdate() override;

private:
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;  // the one blended away from, while it exists
    CameraPose fromSnapshot_;
    CameraPose output_;
    float elapsed_ = 0;
    float duration_ = 0;
    bool blending_ = false;
    bool hasOutput_ = false;
};

}  // namespace engine
