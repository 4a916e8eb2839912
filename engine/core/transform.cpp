#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

void Transform::Invalidate() {
    // Children of a dirty transform are dirty already, and their revisions grew
    // when they became so; a root's own setters always come through here clean.
    if (dirty_) return;
    dirty_ = true;
    ++placementRevision_;
    for (Transform* c : children_) c->Invalidate();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    dirty_ = false;
    Invalidate();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    Invalidate();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    dirty_ = false;
    Invalidate();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Translation * rotation * scale, built by columns: the same numbers as
        // multiplying the three matrices (a zero may differ in sign), without
        // the products by 0 and 1.
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        Mat4 local(Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f),
                   Vec4(r[2] * localScale_.z, 0.0f), Vec4(localPosition_, 1.0f));
        if (parent_) {
            // Both are affine: a column's last entry is 0 (1 for the position),
            // so the parent's position column is added only to the position.
            const Mat4& p = parent_->localToWorldMatrix();
            for (int c = 0; c < 3; ++c) world_[c] = p[0] * local[c][0] + p[1] * local[c][1] + p[2] * local[c][2];
            world_[3] = p[0] * local[3][0] + p[1] * local[3][1] + p[2] * local[3][2] + p[3];
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
        inverseValid_ = false;
    }
    return world_;
}

const Mat4& Transform::InverseWorld() const {
    const Mat4& world = localToWorldMatrix();
    if (!inverseValid_) {
        inverseWorld_ = glm::inverse(world);
        inverseValid_ = true;
    }
    return inverseWorld_;
}

Mat4 Transform::worldToLocalMatrix() const { return InverseWorld(); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
    localToWorldMatrix();
    return worldRotation_;
}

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
        SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    }
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetRotation(q);
    SetPosition(p);
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(InverseWorld() * Vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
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

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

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
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = gameObject()->activeInHierarchy();
    Detach();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        dirty_ = false;
        Invalidate();
        SetRotation(wr);
        SetPosition(wp);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
        SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    } else {
        dirty_ = false;
        Invalidate();
    }
    if (Engine* e = Engine::Current()) e->OnParentChanged(gameObject(), wasActive);
}

}  // namespace engine
