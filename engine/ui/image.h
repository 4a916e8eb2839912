#pragma once
// Image: a sprite (by name) or a plain colour block on a screen element, with a
// fill amount for bars and timers. The fill is part of what is drawn, not of
// what the pointer hits.
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    std::string sprite;  // empty: a plain block of the colour
    // 0..1 of the image shown; 1 shows it all.
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int32_t fillOrigin = 0;
    bool fillClockwise = true;    // radial only
    bool preserveAspect = false;  // draw the sprite at its own proportions inside the rectangle

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("sprite", sprite);
        v("fillAmount", fillAmount);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("preserveAspect", preserveAspect);
        v("raycastTarget", raycastTarget);
    }

    float GetFillAmount() const { return Mathf::Clamp01(fillAmount); }
    void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }

    // The visible part of rect as a triangle fan: triangles (fan[0], fan[i], fan[i+1]).
    // Empty when nothing is filled.
    std::vector<Vec2> FillFan(const Rect& rect) const;
};

}  // namespace engine

COPTERS_ENUM(engine::FillMethod, "Horizontal", "Vertical", "Radial360");
