/*
 * Each frame this picks the live virtual camera and writes its pose, or a mix of two poses, to the
 * object's transform and to a Camera beside it, if there is one. output_ remembers the last view
 * shown, which is where an interrupted blend carries on from.
 */
#include "engine/render/scene/camera_brain.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/scene_list.h"

namespace engine {

float CameraBrain::EaseInOut(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

VirtualCamera* CameraBrain::ChooseLive() {
    VirtualCamera* best = nullptr;
    detail::SceneList<VirtualCamera>::ForEach([&](VirtualCamera& v) {
        if (!best || v.priority > best->priority ||
            (v.priority == best->priority && v.activationOrder() > best->activationOrder()))
            best = &v;
    });
    return best;
}

float CameraBrain::BlendWeight() const {
    if (!blending_) return 1.0f;
    // Dividing by slightly less than duration_ brings the weight to 1 at the moment LateUpdate
    // ends the blend: 1.9999 seconds for a blend of 2.
    return EaseInOut(duration_ > 0.0f ? elapsed_ / (duration_ - 1e-4f) : 1.0f);
}

void CameraBrain::LateUpdate() {
    VirtualCamera* best = ChooseLive();
    if (!best) return;  // nothing to show: the camera stays where it is
    if (best != live_.Get()) {
        if (!hasOutput_ || defaultBlend <= 0.0f) {
            blending_ = false;
        } else {
            // Blend away from the camera that was live; if a blend was under way,
            // from the mixed view as it stands.
            from_ = blending_ ? nullptr : live_.Get();
            // Stands in when from_ is empty: after an interrupted blend, or once the old camera is
            // gone. A from_ that still exists is read anew each frame, so it may keep moving.
            fromSnapshot_ = output_;
            blending_ = true;
            elapsed_ = 0;
            duration_ = defaultBlend;
        }
        live_ = best;
    } else if (blending_) {
        // Skipped on the frame a blend starts, so that frame still has weight 0 and the view does
        // not jump.
        elapsed_ += Time::deltaTime();
    }

    CameraPose target = best->State();
    if (blending_) {
        CameraPose from = from_ ? from_->State() : fromSnapshot_;
        float w = BlendWeight();
        output_.position = Vectors::LerpUnclamped(from.position, target.position, w);
        output_.rotation = Rotations::Slerp(from.rotation, target.rotation, w);
        output_.fieldOfView = Mathf::LerpUnclamped(from.fieldOfView, target.fieldOfView, w);
        if (elapsed_ >= duration_ - 1e-4f) {  // summed frame times fall a hair short
            blending_ = false;
            from_ = nullptr;
        }
    } else {
        output_ = target;
    }
    hasOutput_ = true;
    transform()->SetPositionAndRotation(output_.position, output_.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = output_.fieldOfView;
}

}  // namespace engine
