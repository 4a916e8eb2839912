#pragma once
// HealthBar: an attacker's health as a bar over it, turned to the camera. The
// fill shrinks toward the bar's left end as the health falls from what it was
// when the bar first saw it, and the bar shakes for a moment at every hit.
// Once the attacker is dead the bar goes. Only the picture: nothing reads it back.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

class Attacker;

class HealthBar : public engine::Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    // Empty: the attacker on this object or its parents.
    engine::Ref<Attacker> attacker;
    // The fill's object; scaled along its x from the left end of a bar of this width.
    engine::Ref<engine::Transform> fill;
    float width = 1.0f;
    // Placed this far (world units) over its attacker every frame, for a bar
    // that hangs elsewhere than under the attacker that moves.
    bool followAttacker = false;
    engine::Vec3 followOffset{0.0f};
    // A hit shakes the bar about its place for shakeSeconds (0: never), this far
    // (world units) at first and dying away, shakeFrequency times a second.
    float shakeSeconds = 0.0f;
    float shakeDistance = 0.0f;
    float shakeFrequency = 14.0f;

    template <class V>
    void Fields(V& v) {
        v("attacker", attacker);
        v("fill", fill);
        v("width", width);
        v("followAttacker", followAttacker);
        v("followOffset", followOffset);
        v("shakeSeconds", shakeSeconds);
        v("shakeDistance", shakeDistance);
        v("shakeFrequency", shakeFrequency);
    }

    void Start() override;
    void LateUpdate() override;
    // The share of the fill shown for a health out of a full one, 0 to 1.
    static float Share(int32_t health, int32_t full);
    // How far the bar stands from its place, along its own right and up, when
    // `since` seconds have passed since a hit (none once the shake is over).
    engine::Vec2 ShakeOffset(float since) const;

private:
    void Shake();

    int32_t full_ = 0;
    int32_t seen_ = 0;
    engine::Vec3 rest_{0.0f};
    float sinceHit_ = -1.0f;  // below 0: not shaking
};
