#pragma once
// Graphic: what a screen element shows and whether the pointer hits it. Images
// and texts are graphics; they need a RectTransform on the same object for
// their rectangle.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/math.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic : public Component, public ColorTarget {
public:
    Color color = Color::White();
    // Only raycast targets are found under the pointer (and block what is below).
    bool raycastTarget = true;

    // The colour seam that colour and fade tweens use.
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // A button's state tint over the colour (white when no button tints it).
    Color tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    // What the renderer draws: colour times tint.
    Color DrawColor() const { return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a}; }

    RectTransform* rectTransform() const {
        return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
    }
    // On, a raycast target and with a rectangle to hit.
    bool IsRaycastable() const { return raycastTarget && IsActiveAndEnabled() && rectTransform() != nullptr; }

private:
    Color tint_ = Color::White();
};

}  // namespace engine
