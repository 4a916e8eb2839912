/*
 * Places an element by adding its anchored position to a reference point worked out from the
 * parent's rectangle, its own anchors and its pivot. SetAnchoredPosition writes the sum to the
 * Transform and remembers the reference and the parent; anchoredPosition() subtracts the reference
 * again, so moves made directly on the Transform are read back. Reconcile compares the remembered
 * reference with a fresh one and shifts the element by the difference. Until an element is placed,
 * anchored_ alone holds its position, and Awake decides how the first placement happens.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* c = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr;
    return c && c->IsRootCanvas() ? c : nullptr;
}

// The search starts at the element's own object and passes over canvases nested in another.
Canvas* RectTransform::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) return c;
    return nullptr;
}

RectTransform::ParentRect RectTransform::GetParentRect() const {
    ParentRect r;
    const Transform* parent = transform() ? transform()->parent() : nullptr;
    if (!parent) return r;
    const GameObject* p = parent->gameObject();
    if (Canvas* c = p->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        r.size = c->size();
        // A root canvas centres its transform on the screen, so its origin is its middle.
        r.pivot = Vec2(0.5f);
    } else if (const RectTransform* rt = p->GetComponent<RectTransform>()) {
        r.size = rt->size();
        r.pivot = rt->pivot_;
    }
    // A plain object in between is a point: its children anchor to its origin.
    return r;
}

Vec2 RectTransform::size() const {
    if (Canvas* c = DrivingCanvas()) return c->size();
    // Sizes resolve up the parents on each call. Under a parent 1080 wide, anchors 0 and 1 with a
    // sizeDelta of -40 give 1040.
    return GetParentRect().size * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    Vec2 pv = DrivingCanvas() ? Vec2(0.5f) : pivot_;
    return Rect::FromMinSize(-pv * s, s);
}

// The point, in the parent's space, where an anchored position of zero puts the pivot. For a
// parent 1000 wide with pivot 0.5, anchors 0 to 1 and an own pivot of 0 give x = -500.
Vec2 RectTransform::AnchorReference() const {
    ParentRect pr = GetParentRect();
    Vec2 parentMin = -pr.pivot * pr.size;
    Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parentMin + pr.size * a;
}

bool RectTransform::SameParentAsPlaced() const {
    const Transform* p = transform()->parent();
    if (p != placedParent_) return false;
    // The id is compared too because a new Transform may reuse the address of a destroyed one. The
    // stored pointer is never dereferenced here.
    return !p || p->Id() == placedParentId_;
}

Vec2 RectTransform::anchoredPosition() const {
    if (!placed_ || !transform()) return anchored_;
    // Under the same parent the remembered reference is used, so a parent's resize that is not yet
    // reconciled does not read as a move of this element.
    Vec2 ref = SameParentAsPlaced() ? placedReference_ : AnchorReference();
    return Vec2(transform()->localPosition()) - ref;
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
    anchored_ = v;
    // Under its own root canvas only the listed value is kept, since the canvas sets the
    // Transform.
    if (!transform() || DrivingCanvas()) return;
    Vec2 ref = AnchorReference();
    Vec3 local = transform()->localPosition();
    transform()->SetLocalPosition(Vec3(ref + v, local.z));
    placedReference_ = ref;
    placedParent_ = transform()->parent();
    placedParentId_ = placedParent_ ? placedParent_->Id() : ObjectId{};
    placed_ = true;
}

void RectTransform::Reconcile() {
    if (!placed_ || !transform() || DrivingCanvas()) return;
    Vec2 ref = AnchorReference();
    if (SameParentAsPlaced()) {
        if (ref == placedReference_) return;
        Vec3 local = transform()->localPosition();
        // Shifting by the difference preserves moves made since the last placement: when the
        // reference goes from 500 to 600, a local 520 becomes 620 and the anchored position stays
        // 20.
        transform()->SetLocalPosition(Vec3(Vec2(local) + (ref - placedReference_), local.z));
    } else {
        // Re-parented: the Transform already holds where it should be.
        placedParent_ = transform()->parent();
        placedParentId_ = placedParent_ ? placedParent_->Id() : ObjectId{};
    }
    placedReference_ = ref;
}

void RectTransform::ReconcileChildren() {
    if (!transform()) return;
    for (Transform* child : transform()->children()) {
        // A child without a RectTransform ends the descent: elements right under it anchor to a
        // point, whatever the size of this rectangle.
        if (RectTransform* rt = child->gameObject()->GetComponent<RectTransform>()) {
            rt->Reconcile();
            rt->ReconcileChildren();
        }
    }
}

// Runs change() with the anchored position held fixed. The position is read first because the
// reference it is measured from can depend on the very fields being changed. The children follow
// last, as their references use this element's new size and pivot.
template <class F>
void RectTransform::KeepAnchored(F&& change) {
    UI::MarkLayoutDirty();
    Vec2 a = anchoredPosition();
    change();
    if (placed_) SetAnchoredPosition(a);
    else anchored_ = a;
    ReconcileChildren();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    KeepAnchored([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
    KeepAnchored([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    KeepAnchored([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vec2 v) {
    KeepAnchored([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
    KeepAnchored([&] { sizeDelta_ = v; });
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    Rect r = rect();
    const Transform* t = transform();
    corners[0] = t->TransformPoint(Vec3(r.min.x, r.min.y, 0));
    corners[1] = t->TransformPoint(Vec3(r.min.x, r.max.y, 0));
    corners[2] = t->TransformPoint(Vec3(r.max.x, r.max.y, 0));
    corners[3] = t->TransformPoint(Vec3(r.max.x, r.min.y, 0));
}

Rect RectTransform::ScreenRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    Rect r{Vec2(c[0]), Vec2(c[0])};
    for (int i = 1; i < 4; ++i) {
        // Minimum and maximum are taken over all corners because a turn or a negative scale can
        // put any of them outermost.
        r.min = glm::min(r.min, Vec2(c[i]));
        r.max = glm::max(r.max, Vec2(c[i]));
    }
    return r;
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Inside a convex quad: on the same side of all four edges. A quad squashed
    // to a line or a point (scaled to zero) has no inside.
    float sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a(c[i]), b(c[(i + 1) % 4]);
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::fabs(cross) < 1e-9f) continue;  // on this edge's line
        float s = cross > 0 ? 1.0f : -1.0f;
        // The corners run clockwise, so an inside point gives negative products, and a mirrored
        // element turns them all positive. Hence only agreement counts, not the sign itself.
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    Vec2 e1 = Vec2(c[1]) - Vec2(c[0]), e2 = Vec2(c[3]) - Vec2(c[0]);
    return std::fabs(e1.x * e2.y - e1.y * e2.x) > 1e-9f;
}

bool RectTransform::ScreenPointToLocal(Vec2 p, Vec2& local) const {
    // Overlay canvases look straight down the z axis: cut the line through the
    // screen point along z with the element's plane.
    Mat4 inv = transform()->worldToLocalMatrix();
    // Two points on the same line of sight, at depths 0 and 1, are enough to carry the line into
    // local space.
    Vec4 a = inv * Vec4(p, 0.0f, 1.0f);
    Vec4 b = inv * Vec4(p, 1.0f, 1.0f);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    float dz = pb.z - pa.z;
    if (!std::isfinite(dz) || std::fabs(dz) < 1e-9f) return false;
    // Solves for local z = 0: with pa.z = 2 and pb.z = 1, dz is -1 and t is 2.
    float t = -pa.z / dz;
    Vec3 hit = pa + (pb - pa) * t;
    if (!std::isfinite(hit.x) || !std::isfinite(hit.y)) return false;
    local = Vec2(hit);
    return true;
}

void RectTransform::NoteListedPlacement() {
    if (!transform()) return;
    listed_ = true;
    listedLocal_ = transform()->localPosition();
}

void RectTransform::PlaceWhereTheTransformIs() {
    placedReference_ = AnchorReference();
    placedParent_ = transform()->parent();
    placedParentId_ = placedParent_ ? placedParent_->Id() : ObjectId{};
    placed_ = true;
    // This must come after the fields above, since anchoredPosition() returns the old anchored_
    // until placed_ is set.
    anchored_ = anchoredPosition();
}

// Its children anchor to a point once it is gone.
void RectTransform::OnDestroy() { UI::MarkLayoutDirty(); }

void RectTransform::Awake() {
    UI::MarkLayoutDirty();
    // An element positioned before its set-up keeps that placement and only catches up with its
    // parent's rectangle.
    if (placed_) {
        Reconcile();
    } else if (DrivingCanvas()) {
        return;
    } else if (listed_ && transform()->localPosition() != listedLocal_) {
        PlaceWhereTheTransformIs();  // moved by code since it was loaded or copied
    } else {
        SetAnchoredPosition(anchored_);
    }
}

}  // namespace engine
