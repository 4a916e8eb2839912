/*
 * Lowers an element from the position recorded in Start by the safe strip, and places it again
 * when the strip or the canvas scale changes.
 */
#include "engine/ui/safe_area_inset.h"

#include "engine/core/game_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void SafeAreaInset::Start() {
    if (RectTransform* rt = GetComponent<RectTransform>()) authored_ = rt->anchoredPosition();
    applied_ = 0;
}

void SafeAreaInset::LateUpdate() {
    RectTransform* rt = GetComponent<RectTransform>();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!rt || !canvas) return;
    const float scale = canvas->scaleFactor();
    if (Screen::safeTop() == applied_ && scale == scale_) return;
    applied_ = Screen::safeTop();
    scale_ = scale;
    // Pixels to canvas units: a 90 pixel strip at scale 1.5 gives 60.
    const float down = scale > 0.0f ? static_cast<float>(applied_) / scale : 0.0f;
    rt->SetAnchoredPosition(authored_ - Vec2(0.0f, down));
}

}  // namespace engine
