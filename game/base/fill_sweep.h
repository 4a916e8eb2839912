#pragma once
// FillSweep: draws the circular fill of a zone's volume. Its renderer's own
// material holds "_Arc1", the angle left open in degrees (360: empty, 0: full),
// which the trigger relay sweeps on entry and exit; the ring sector is built
// again whenever that angle changes.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

class FillSweep : public engine::Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    // In the object's own xy plane, as a quad lies.
    float innerRadius = 0.38f;
    float outerRadius = 0.5f;
    // Angle left open before the relay first writes one.
    float startArc = 360.0f;

    template <class V>
    void Fields(V& v) {
        v("innerRadius", innerRadius);
        v("outerRadius", outerRadius);
        v("startArc", startArc);
    }

    void Start() override;
    void LateUpdate() override;

    // The drawn share of the ring for an open angle, 0 to 1.
    static float FilledShare(float arc);

private:
    void Build(float arc);
    float built_ = -1.0f;
};
