#pragma once
// EffectorVal: marks an effector object for the effector deformers and carries
// its radius, recovery speed, inversion and falloff by normalised distance.
#include "engine/core/component.h"
#include "engine/math/curve.h"

class EffectorVal : public engine::Component {
public:
    float EffectorDistance = 3.0f;        // radius of influence, world units
    float EffectorRecoverySpeed = 10.0f;  // per second, toward the target
    bool Inverted = false;                // affect what is outside the radius instead
    engine::Curve FallOffCurve;           // flat 1 from 0 to 1 unless content gives keys

    template <class V>
    void Fields(V& v) {
        v("EffectorDistance", EffectorDistance);
        v("EffectorRecoverySpeed", EffectorRecoverySpeed);
        v("Inverted", Inverted);
        v("FallOffCurve", FallOffCurve);
    }

    void Start() override;

    // The falloff a curve without keys gets: the full effect everywhere.
    static engine::Curve DefaultFallOff();
};
