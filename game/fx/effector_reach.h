#pragma once
// What both effector deformers work out for one child in a step: how much of
// the effect it gets, whether it is affected or recovers, and how far it moves.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"

class EffectorVal;

namespace fx {

// The warning a deformer gives once, at its start, when it has no effector.
inline constexpr const char* kMissingEffectorWarning =
    "Please assign an effector to the effector Value, to create an effector go to: Mesh Deformer -> createEffector";

// The effector's values as a deformer copies them at every step.
struct EffectorSettings {
    float distance = 3.0f;
    float recoverySpeed = 10.0f;
    bool inverted = false;
    engine::Curve fallOff;
};

struct EffectorReach {
    float effect = 0.0f;    // the falloff curve at the normalised distance; 0 when not affected
    bool affected = false;  // toward the target; otherwise back to the start value
    float step = 0.0f;      // fraction of the remaining way covered this step, 0 to 1
};

// The effector object's EffectorVal, or null after the warning (missing
// object, or one without an EffectorVal, which gets a line naming it).
EffectorVal* TakeEffector(const engine::Ref<engine::GameObject>& effector, const engine::GameObject& deformer);
void CopySettings(const EffectorVal& from, EffectorSettings& to);

EffectorReach Reach(const EffectorSettings& e, const engine::Vec3& childStart, const engine::Vec3& effector, float dt);

}  // namespace fx
