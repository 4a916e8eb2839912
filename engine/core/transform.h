#pragma once
// Transform: local placement, the parent and the ordered children. World values
// are derived and cached until something above changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Transform final : public Component {
public:
    Transform() = default;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return Rotations::ToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Rotations::Euler(degrees)); }

    Vec3 position() const {
        if (dirty_ & kPosition) UpdatePosition();
        return Vec3(world_[3]);
    }
    Quat rotation() const {
        if (dirty_ & kRotation) UpdateRotation();
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return Rotations::ToEuler(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Rotations::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vectors::Forward; }
    Vec3 right() const { return rotation() * Vectors::Right; }
    Vec3 up() const { return rotation() * Vectors::Up; }

    const Mat4& localToWorldMatrix() const {
        if (dirty_ & (kPosition | kBasis)) UpdateMatrix();
        return world_;
    }
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vec3& delta) { SetPosition(position() + delta); }
    void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * Rotations::Euler(eulerDegrees)); }
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vectors::Up);

    Transform* parent() const { return parent_; }
    // Puts this under newParent (nullptr: the scene root). With worldPositionStays
    // the world placement is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root();
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    // Grows whenever the world placement may have changed: a setter here or
    // above, a new parent. Whoever read the world values and kept this number
    // knows the placement is the same while the number is.
    uint64_t placementRevision() const { return placementRevision_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    // The world values are cached in three parts, each rebuilt on its own when
    // asked for: the position column, the scaled rotation columns and the
    // rotation. A part depends only on the local values and on the parent's
    // parts below, so what is rebuilt is what a recomputation from scratch gives.
    //   position: the parent's position and basis, the local position
    //   basis:    the parent's basis, the local rotation and scale
    //   rotation: the parent's rotation, the local rotation
    enum : uint8_t { kPosition = 1, kBasis = 2, kRotation = 4, kAllParts = 7 };
    // Marks parts stale here and what depends on them below. A part that is
    // stale here is stale in every child that depends on it, so a walk stops at
    // a transform where all of them already are.
    void Invalidate(uint8_t parts);
    // A local value changed: always a new revision, then as Invalidate.
    void Changed(uint8_t parts);
    void UpdatePosition() const;
    void UpdateBasis() const;
    void UpdateRotation() const;
    void UpdateMatrix() const;
    void Detach();
    // The inverse of the world matrix, kept until the world matrix changes:
    // placing several children of one parent by world position inverts it once.
    const Mat4& InverseWorld() const;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Mat4 inverseWorld_{1.0f};
    uint64_t placementRevision_ = 0;
    mutable uint8_t dirty_ = kAllParts;  // the stale parts
    mutable bool inverseValid_ = false;
};

}  // namespace engine
