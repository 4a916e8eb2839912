#pragma once
// FixedJoint: holds its object's Rigidbody fixed relative to connectedBody (or
// to where it is in the world when connectedBody is empty). The relative
// placement is taken at the first physics step after the joint switches on or
// its connected body changes. Corrections are shared by inverse mass, so a
// heavy body drags a light one; kinematic bodies are never moved. A joint adds
// a Rigidbody to its object when it wakes if the object has none.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class FixedJoint final : public Component {
public:
    Ref<Rigidbody> connectedBody;

    template <class V>
    void Fields(V& v) {
        v("connectedBody", connectedBody);
    }

    void Awake() override;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    ObjectId capturedFor_{};
    bool captured_ = false;
    Vec3 relativePosition_{0, 0, 0};
    Quat relativeRotation_{1, 0, 0, 0};
    int slot_ = -1;
};

}  // namespace engine
