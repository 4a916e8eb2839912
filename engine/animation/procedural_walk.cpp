/*
 * Start stores the limbs' rest pose, and LateUpdate rebuilds each pose from it using two running
 * values, gait_ for size and phase_ for position in the cycle. Because every frame starts from the
 * rest pose, rotations do not pile up, and a gait of 0 gives that pose exactly. Limbs left unset
 * are skipped.
 */
#include "engine/animation/procedural_walk.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
void Remember(const Ref<Transform>& t, Vec3& pos, Quat& rot) {
    if (!t) return;
    pos = t->localPosition();
    rot = t->localRotation();
}
void Swing(const Ref<Transform>& t, const Quat& rest, float degrees) {
    // Multiplying on the right turns the limb about its own x axis as it stands at rest.
    if (t) t->SetLocalRotation(rest * Rotations::AngleAxis(degrees, Vectors::Right));
}
}  // namespace

void ProceduralWalk::Start() {
    if (!animator) animator = GetComponentInParent<Animator>();
    Remember(body, bodyRest_.position, bodyRest_.rotation);
    Remember(leftLeg, leftLegRest_.position, leftLegRest_.rotation);
    Remember(rightLeg, rightLegRest_.position, rightLegRest_.rotation);
    Remember(leftArm, leftArmRest_.position, leftArmRest_.rotation);
    Remember(rightArm, rightArmRest_.position, rightArmRest_.rotation);
}

void ProceduralWalk::LateUpdate() {
    float dt = Time::deltaTime();
    float target = 0;
    if (animator) {
        target = Mathf::Clamp(animator->GetFloat(speedParameter), 0.0f, 2.0f);
    } else if (!warned_) {
        warned_ = true;
        Log::Warning("ProceduralWalk on '" + gameObject()->Name() + "': no Animator to read \"" + speedParameter +
                     "\" from; add one to this object or a parent");
    }
    // At the default rate of 4, a 1/60 s frame moves the gait by at most 0.067, so going from rest
    // to 1 takes a quarter of a second.
    gait_ = Mathf::MoveTowards(gait_, target, settleRate * dt);
    // Speed sets the cadence; gait (which lags it a little) sets the size of the motion.
    phase_ = std::fmod(phase_ + dt * stepsPerSecond * Mathf::PI * std::max(target, gait_), 2.0f * Mathf::PI);

    float s = std::sin(phase_);
    Swing(leftLeg, leftLegRest_.rotation, s * legSwing * gait_);
    Swing(rightLeg, rightLegRest_.rotation, -s * legSwing * gait_);
    Swing(leftArm, leftArmRest_.rotation, -s * armSwing * gait_);
    Swing(rightArm, rightArmRest_.rotation, s * armSwing * gait_);
    if (body) body->SetLocalPosition(bodyRest_.position + Vectors::Up * (std::fabs(s) * bobHeight * gait_));
}

}  // namespace engine
