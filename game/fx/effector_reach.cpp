#include "game/fx/effector_reach.h"

#include <limits>
#include <string>

#include "engine/core/log.h"
#include "game/fx/effector_val.h"

namespace fx {

EffectorVal* TakeEffector(const engine::Ref<engine::GameObject>& effector, const engine::GameObject& deformer) {
    if (!effector) {
        engine::Log::Warning(kMissingEffectorWarning);
        return nullptr;
    }
    EffectorVal* val = effector->GetComponent<EffectorVal>();
    if (!val) {
        engine::Log::Warning(std::string(kMissingEffectorWarning) + " ('" + deformer.Name() + "' names '" +
                             effector->Name() + "', which has no EffectorVal)");
    }
    return val;
}

void CopySettings(const EffectorVal& from, EffectorSettings& to) {
    to.distance = from.EffectorDistance;
    to.recoverySpeed = from.EffectorRecoverySpeed;
    to.inverted = from.Inverted;
    to.fallOff = from.FallOffCurve;  // assignment keeps the key array's storage
}

EffectorReach Reach(const EffectorSettings& e, const engine::Vec3& childStart, const engine::Vec3& effector, float dt) {
    EffectorReach r;
    const float distance = glm::length(childStart - effector);
    // A radius of 0 reaches only what sits on the effector; never divide by it.
    const float normalised =
        e.distance > 0.0f ? distance / e.distance : (distance > 0.0f ? std::numeric_limits<float>::max() : 0.0f);
    const bool inside = distance <= e.distance;
    r.affected = e.inverted ? !inside : inside;
    // Only a child that is affected moves by the effect; the others recover.
    if (r.affected) r.effect = e.fallOff.Evaluate(normalised);
    r.step = engine::Mathf::Clamp01(e.recoverySpeed * dt);
    return r;
}

}  // namespace fx
