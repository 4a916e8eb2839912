#pragma once
// RectTransform: where a screen element sits, next to its Transform. The
// element's rectangle is placed against its parent's rectangle (or the canvas):
// anchorMin/anchorMax pick points of the parent by fraction, pivot the point of
// the element that the anchored position places, sizeDelta what the element
// adds to the span between its anchors. Units are canvas units.
//
// The Transform stays the truth for where the element is: tweens and code may
// move it freely and anchoredPosition() reads the move back. When the parent's
// rectangle changes (a new screen shape, a parent resized, new anchors), the
// element keeps its anchored position. Re-parenting keeps whatever the
// Transform kept (with worldPositionStays, its place on the screen).
//
// A loaded or copied element takes its listed anchoredPosition at its set-up,
// unless code moved its Transform before that (an element switched on only
// after being placed by position); then the move stands. Content lists
// anchoredPosition for screen elements, not a transform position.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui.h"

namespace engine {

class Canvas;

class RectTransform final : public Component, public AnchoredPositionTarget {
public:
    template <class V>
    void Fields(V& v) {
        // Copies and loaders read the listed value: bring it up to date with the Transform first.
        if (placed_) anchored_ = anchoredPosition();
        else NoteListedPlacement();
        UI::MarkLayoutDirty();  // a loader or a copy may write the anchors
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("pivot", pivot_);
        v("anchoredPosition", anchored_);
        v("sizeDelta", sizeDelta_);
    }

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(const Vec2& v) override;
    // The seam anchored-position tweens use.
    Vec2 GetAnchoredPosition() const override { return anchoredPosition(); }

    // The element's size in canvas units: the parent's size times the anchor span, plus sizeDelta.
    Vec2 size() const;
    // The rectangle in the element's own space: the pivot is at the origin.
    Rect rect() const;
    // Corners in world space, which for an element on a canvas is screen pixels:
    // bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 corners[4]) const;
    // The corners' bounding box on the screen, pixels.
    Rect ScreenRect() const;
    // Whether a screen point lies on the element (exact for scaled or turned elements).
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // A screen point in the element's own space (the plane of its rectangle);
    // false when the element is seen edge-on or scaled to nothing.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    // The root canvas above, or nullptr when the element is on none.
    Canvas* canvas() const;

    // Follows a change of the parent's rectangle; the layout pass runs it for every element.
    void Reconcile();

    void Awake() override;
    void OnDestroy() override;

private:
    struct ParentRect {
        Vec2 size{0.0f};
        Vec2 pivot{0.0f};
    };
    ParentRect GetParentRect() const;
    Vec2 AnchorReference() const;
    Canvas* DrivingCanvas() const;  // a root canvas on this object owns its placement
    bool SameParentAsPlaced() const;
    void NoteListedPlacement();
    void PlaceWhereTheTransformIs();
    template <class F>
    void KeepAnchored(F&& change);
    void ReconcileChildren();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 anchored_{0.0f};  // the listed value; the Transform holds the live one once placed

    bool placed_ = false;
    bool listed_ = false;         // fields were read or written while not yet placed
    Vec3 listedLocal_{0.0f};      // the Transform's local position at that time
    Vec2 placedReference_{0.0f};  // the anchor reference the Transform was last placed against
    const Transform* placedParent_ = nullptr;
    ObjectId placedParentId_{};
};

}  // namespace engine
