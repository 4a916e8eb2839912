#pragma once
// SpriteRenderer: a flat picture in the scene, named by sprite, tinted by a
// colour whose alpha fades it. It faces the camera when billboard is set,
// otherwise it lies in its object's xy plane.
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/tween/tween_targets.h"

namespace engine {

class SpriteRenderer final : public Component, public ColorTarget {
public:
    std::string sprite;
    Color color = Color::White();
    Vec2 size{1, 1};  // world units at scale 1
    int sortingOrder = 0;
    bool billboard = false;

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("size", size);
        v("sortingOrder", sortingOrder);
        v("billboard", billboard);
    }

    // What colour and fade tweens animate.
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int listSlot_ = -1;
};

}  // namespace engine
