/*
 * Works out the pose a virtual camera offers and keeps its shakes running. BasePose derives the
 * view from the targets or the transform, and State lays the current shakes over it without
 * changing the camera. Update ages the shakes, while LateUpdate writes the unshaken pose back to
 * the transform. Activation numbers and shake seeds come from counters shared by the world's
 * cameras.
 */
#include "engine/render/scene/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/scene/camera_brain.h"
#include "engine/render/scene/scene_list.h"

namespace engine {
namespace {
// Kept by the world, so a second run in the same process orders and shakes its cameras alike.
struct CameraCounters {
    uint64_t activations = 0;
    float shakeSeed = 0;
};
CameraCounters& Counters() { return Engine::State<CameraCounters>(); }

CameraPose BasePose(const VirtualCamera& v) {
    CameraPose p;
    const Transform* t = v.transform();
    p.position = v.follow ? v.follow->position() + v.followOffset : t->position();
    if (v.lookAt) {
        Vec3 dir = v.lookAt->position() + v.lookAtOffset - p.position;
        // A target within 1e-5 of the camera gives no usable direction, so the transform keeps its
        // own rotation.
        p.rotation = glm::length(dir) > 1e-5f ? Rotations::LookRotation(dir, Vectors::Up) : t->rotation();
    } else {
        p.rotation = t->rotation();
    }
    p.fieldOfView = v.fieldOfView;
    return p;
}
}  // namespace

void VirtualCamera::OnEnable() {
    // Numbers start at 1 and a camera switched on again takes a new, higher one, so it counts as
    // the latest.
    activationOrder_ = ++Counters().activations;
    detail::SceneList<VirtualCamera>::Add(this, listSlot_);
}

void VirtualCamera::OnDisable() { detail::SceneList<VirtualCamera>::Remove(this, listSlot_); }

std::vector<VirtualCamera*> VirtualCamera::Active() {
    std::vector<VirtualCamera*> out;
    detail::SceneList<VirtualCamera>::ForEach([&](VirtualCamera& v) { out.push_back(&v); });
    std::sort(out.begin(), out.end(),
              [](const VirtualCamera* a, const VirtualCamera* b) { return a->activationOrder_ < b->activationOrder_; });
    return out;
}

CameraPose VirtualCamera::State() const {
    CameraPose p = BasePose(*this);
    Vec3 offset{0, 0, 0}, angles{0, 0, 0};
    for (const Impulse& s : shakes_) {
        // The fade is linear: 0.5 s into a 2 s shake it is 0.75, so an amplitude of 0.4 swings at
        // most 0.3 per axis.
        float fade = 1.0f - Mathf::Clamp01(s.elapsed / s.duration);
        float w = 2.0f * Mathf::PI * s.frequency * s.elapsed;
        // Unrelated frequencies per axis so the motion never repeats visibly.
        Vec3 n{std::sin(w + s.seed), std::sin(1.37f * w + 2.1f * s.seed), std::sin(0.83f * w + 4.3f * s.seed)};
        offset += n * (s.amplitude * fade);
        angles += Vec3(n.y, n.z, 0.5f * n.x) * (s.rotation * fade);
    }
    // Must come before the rotation is shaken: the offset then runs along the axes of the steady
    // view.
    p.position += p.rotation * offset;
    if (angles != Vec3(0)) p.rotation = p.rotation * Rotations::Euler(angles);
    return p;
}

void VirtualCamera::Shake(float amplitude, float duration, float rotationDegrees, float frequency) {
    // State divides by the duration, so zero or less must never reach the list.
    if (duration <= 0.0f) return;
    // Each shake gets its own phase, so two started together do not swing in step.
    float seed = Counters().shakeSeed += 1.618f;
    shakes_.push_back({amplitude, rotationDegrees, duration, frequency, 0.0f, seed});
}

bool VirtualCamera::IsLive() const { return CameraBrain::ChooseLive() == this; }

void VirtualCamera::Update() {
    if (shakes_.empty()) return;
    float dt = Time::deltaTime();
    for (Impulse& s : shakes_) s.elapsed += dt;
    shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(),
                                 [](const Impulse& s) { return s.elapsed >= s.duration; }),
                  shakes_.end());
}

void VirtualCamera::LateUpdate() {
    // Keep the transform where the view is, so things hung under it ride along;
    // the shake stays out of it so it cannot build up.
    if (!follow && !lookAt) return;
    CameraPose p = BasePose(*this);
    // With follow alone BasePose hands back the transform's own rotation, so this moves it without
    // turning it.
    transform()->SetPositionAndRotation(p.position, p.rotation);
}

}  // namespace engine
