#pragma once
// Canvas: the root of a screen interface. Its children are laid out in canvas
// units against a reference resolution (1080 x 1920 portrait) and scaled to the
// screen, matching its width, its height or a blend, or fitting the whole
// reference inside the screen whatever its shape. The canvas places its own
// transform over the screen (centre of the screen, scaled by scaleFactor), so
// a UI element's world position is its screen position in pixels.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/math/math.h"

namespace engine {

enum class ScreenMatchMode {
    MatchWidthOrHeight,  // by matchWidthOrHeight
    Expand,              // the reference fits inside: a wide screen matches its height, a tall one its width
    Shrink,              // the reference covers the screen
};

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 keeps the reference width across the screen, 1 the reference height.
    float matchWidthOrHeight = 0.0f;
    // Higher draws on top and is hit first.
    int32_t sortingOrder = 0;
    // A canvas under another one is drawn in its place among its siblings;
    // with overrideSorting it is drawn, and hit, by its own sortingOrder among
    // the root canvases instead (a label kept above effects that fly over its
    // screen).
    bool overrideSorting = false;

    template <class V>
    void Fields(V& v) {
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("sortingOrder", sortingOrder);
        v("overrideSorting", overrideSorting);
    }

    // Screen pixels per canvas unit, for the current screen.
    float scaleFactor() const;
    // The canvas area in canvas units (the screen divided by scaleFactor).
    Vec2 size() const;
    // A canvas under another canvas is laid out as a part of that one.
    bool IsRootCanvas() const;
    // Puts the transform over the screen; the layout pass calls it every frame.
    void Refresh();

    static float ScaleFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight,
                          ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    // Root canvases that are on, bottom first (sortingOrder, then creation).
    static std::vector<Canvas*> ActiveRootCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine

COPTERS_ENUM(engine::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
