/*
 * Fills an empty falloff curve at start, so keys set in content survive.
 */
#include "game/fx/effector_val.h"

using namespace engine;

Curve EffectorVal::DefaultFallOff() { return Curve({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)}); }

void EffectorVal::Start() {
    if (FallOffCurve.length() == 0) FallOffCurve = DefaultFallOff();
}
