#pragma once
// SafeAreaInset: keeps an element anchored to the top of the screen clear of
// the strip a notch or status bar may cover, by moving it down by that strip
// (Screen::safeTop) from where it was laid out. Nothing moves where the
// platform reports no such strip, as on a desktop or headless.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class SafeAreaInset final : public Component {
public:
    template <class V>
    void Fields(V&) {}

    void Start() override;
    void LateUpdate() override;

private:
    Vec2 authored_{0.0f};
    int applied_ = 0;
    float scale_ = 0.0f;
};

}  // namespace engine
