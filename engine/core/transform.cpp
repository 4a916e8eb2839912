/*
 * Keeps local position, rotation and scale as the source and derives the world matrix, its inverse
 * and the world rotation only when they are read. A write that changes something marks the
 * affected parts dirty here and down through the children; a read recomputes them from the parent,
 * which brings itself up to date first. World-space setters convert to local values through the
 * parent and then follow the same path. The parent pointer and the parent's child list must change
 * together.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// What a child derives from each of its parent's parts (see the header).
uint8_t ChildParts(uint8_t parts) {
    // A scale write passes 2, so children get 3 and keep their rotation; a rotation write passes 2
    // | 4 = 6, so they get 7.
    uint8_t down = 0;
    if (parts & 1) down |= 1;      // position -> position
    if (parts & 2) down |= 1 | 2;  // basis -> position and basis
    if (parts & 4) down |= 4;      // rotation -> rotation
    return down;
}

// Bit for bit: a write of the very same numbers changes nothing derived from them
// (a NaN too, which == would take for a change on every write).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison): bits on purpose
}
}  // namespace

// The early return relies on an invariant: when a part is dirty here, what the children derive
// from it is dirty too. It holds because a child refreshes its parent before clearing its own
// bits.
void Transform::Invalidate(uint8_t parts) {
    if ((dirty_ & parts) == parts) return;
    dirty_ |= parts;
    ++placementRevision_;
    // The inverse comes from the matrix alone, so a change of the rotation part by itself leaves
    // it valid.
    if (parts & (kPosition | kBasis)) inverseValid_ = false;
    const uint8_t down = ChildParts(parts);
    for (Transform* c : children_) c->Invalidate(down);
}

// Clears the bits first so that Invalidate cannot return early. Otherwise a second write with no
// read in between would leave placementRevision_ unchanged.
void Transform::Changed(uint8_t parts) {
    dirty_ &= static_cast<uint8_t>(~parts);
    Invalidate(parts);
}

void Transform::SetLocalPosition(const Vec3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Changed(kPosition);
}
void Transform::SetLocalRotation(const Quat& q) {
    // Normalized before the comparison, so the same rotation given at another length usually
    // counts as no change.
    const Quat n = glm::normalize(q);
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    Changed(kBasis | kRotation);
}
void Transform::SetLocalScale(const Vec3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Changed(kBasis);
}

// Translation * rotation * scale, built by columns: the same numbers as
// multiplying the three matrices (a zero may differ in sign), without the
// products by 0 and 1. Both matrices are affine: a column's last entry is 0 (1
// for the position), so the parent's position column is added only to the position.
void Transform::UpdatePosition() const {
    if (parent_) {
        const Mat4& p = parent_->localToWorldMatrix();
        const Vec3& l = localPosition_;
        // With a parent at x = 10 scaled by 2, a local x of 1 gives 2 * 1 + 10 = 12.
        world_[3] = p[0] * l.x + p[1] * l.y + p[2] * l.z + p[3];
    } else {
        world_[3] = Vec4(localPosition_, 1.0f);
    }
    dirty_ &= static_cast<uint8_t>(~kPosition);
}

void Transform::UpdateBasis() const {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Vec4 local[3] = {Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f),
                           Vec4(r[2] * localScale_.z, 0.0f)};
    if (parent_) {
        const Mat4& p = parent_->localToWorldMatrix();
        for (int c = 0; c < 3; ++c) world_[c] = p[0] * local[c][0] + p[1] * local[c][1] + p[2] * local[c][2];
    } else {
        for (int c = 0; c < 3; ++c) world_[c] = local[c];
    }
    dirty_ &= static_cast<uint8_t>(~kBasis);
}

// Combined from quaternions instead of being taken from the matrix, whose columns also carry scale
// and, under a rotated child of an unevenly scaled parent, shear.
void Transform::UpdateRotation() const {
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    dirty_ &= static_cast<uint8_t>(~kRotation);
}

void Transform::UpdateMatrix() const {
    if (dirty_ & kBasis) UpdateBasis();
    if (dirty_ & kPosition) UpdatePosition();
}

const Mat4& Transform::InverseWorld() const {
    // Fetching the matrix first brings it up to date; the cached inverse is then reused until
    // Invalidate drops it.
    const Mat4& world = localToWorldMatrix();
    if (!inverseValid_) {
        inverseWorld_ = glm::inverse(world);
        inverseValid_ = true;
    }
    return inverseWorld_;
}

Mat4 Transform::worldToLocalMatrix() const { return InverseWorld(); }

// Multiplies scales axis by axis and ignores rotation. Under a parent scaled (2, 1, 1), a child
// turned 90 degrees about z reports x = 2, although its x axis lies along the parent's y and has
// length 1.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
    } else {
        SetLocalPosition(Vec3(parent_->InverseWorld() * Vec4(p, 1.0f)));
    }
}

void Transform::SetRotation(const Quat& q) {
    if (!parent_) {
        SetLocalRotation(q);
    } else {
        // World is parent times local, so the parent's inverse goes on the left: under a parent
        // turned 90 degrees about y, a world turn of 120 becomes a local 30.
        SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    }
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // SetRotation then SetPosition, with one pass down the children instead
    // of two (every track rider does this each frame).
    const Quat n = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    // Only the parent's inverse is used, so the new rotation has no effect on this result.
    const Vec3 local = parent_ ? Vec3(parent_->InverseWorld() * Vec4(p, 1.0f)) : p;
    uint8_t parts = 0;
    if (!SameBits(n, localRotation_)) {
        localRotation_ = n;
        parts |= kBasis | kRotation;
    }
    if (!SameBits(local, localPosition_)) {
        localPosition_ = local;
        parts |= kPosition;
    }
    if (parts) Changed(parts);
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(InverseWorld() * Vec4(world, 1.0f)); }

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(Rotations::LookRotation(d, up));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, so the index counts the other siblings: in A, B, C, moving A to 5
    // clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Follows the path one level at a time through direct children; an empty path gives this
// transform. The first child with a matching name is taken without going back, so a later sibling
// of the same name is not tried if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which is how SetParent also refuses to make one its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Leaves the cached world values untouched, so a caller that keeps using the transform must call
// Changed afterwards, as SetParent does.
void Transform::Detach() {
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // World values and the active state depend on the old parent, so they are read before Detach.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = gameObject()->activeInHierarchy();
    Detach();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        // Needed even though setters follow: they skip a local value whose bits are the same, yet
        // the new parent makes the old world values stale.
        Changed(kAllParts);
        SetRotation(wr);
        SetPosition(wp);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
        // A world scale of 4 under a parent scale of 2 becomes a local 2. An axis where the
        // parent's scale is 0 cannot be divided and takes the world value.
        SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    } else {
        Changed(kAllParts);
    }
    if (Engine* e = Engine::Current()) e->OnParentChanged(gameObject(), wasActive);
}

}  // namespace engine
