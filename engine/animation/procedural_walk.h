#pragma once
// ProceduralWalk: makes a character walk from its Animator's "Speed" without
// any clips: the legs swing in opposition, the arms against the legs, and the
// body bobs once per step. At speed 0 the limbs settle back to where they
// were at the start; faster speeds step faster and wider (up to twice). It
// runs in LateUpdate, after game code has set the speed for the frame.
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class ProceduralWalk final : public Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    // Empty: the Animator on this object or the nearest one above it.
    Ref<Animator> animator;
    std::string speedParameter = "Speed";
    Ref<Transform> body;
    Ref<Transform> leftLeg;
    Ref<Transform> rightLeg;
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    float stepsPerSecond = 2.0f;  // at speed 1
    float legSwing = 35.0f;       // degrees either way at speed 1, about the limb's x axis
    float armSwing = 25.0f;
    float bobHeight = 0.08f;  // body rise per step at speed 1
    float settleRate = 4.0f;  // how fast the gait follows the speed, per second

    template <class V>
    void Fields(V& v) {
        v("animator", animator);
        v("speedParameter", speedParameter);
        v("body", body);
        v("leftLeg", leftLeg);
        v("rightLeg", rightLeg);
        v("leftArm", leftArm);
        v("rightArm", rightArm);
        v("stepsPerSecond", stepsPerSecond);
        v("legSwing", legSwing);
        v("armSwing", armSwing);
        v("bobHeight", bobHeight);
        v("settleRate", settleRate);
    }

    // How much of a walk shows now: 0 at rest, 1 at speed 1, at most 2.
    float gait() const { return gait_; }
    // Step cycle in radians; one step each half turn.
    float phase() const { return phase_; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Rest {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
    };
    Rest bodyRest_, leftLegRest_, rightLegRest_, leftArmRest_, rightArmRest_;
    float gait_ = 0;
    float phase_ = 0;
    bool warned_ = false;
};

}  // namespace engine
