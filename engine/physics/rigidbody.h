#pragma once
// Rigidbody: makes its object a body the physics step moves. A dynamic body
// integrates velocity (gravity where useGravity, forces, drag), is pushed out of
// solid colliders it runs into and writes its placement back to the transform;
// a kinematic one follows its transform (or MovePosition) and is moved by
// nothing else. Colliders on the object and its descendants belong to it.
// Script changes to the transform between steps are taken as teleports.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class PhysicsWorld;

// Bits of Rigidbody::constraints, freezing motion along or about world axes.
struct RigidbodyConstraints {
    enum : int32_t {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

enum class ForceMode {
    Force,           // mass-dependent, over the step (newtons)
    Acceleration,    // mass-independent, over the step
    Impulse,         // mass-dependent, at once
    VelocityChange,  // mass-independent, at once
};

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    // Linear and angular damping per second.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int32_t constraints = RigidbodyConstraints::None;

    // World units per second; angular in radians per second about world axes.
    Vec3 velocity{0, 0, 0};
    Vec3 angularVelocity{0, 0, 0};

    template <class V>
    void Fields(V& v) {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("constraints", constraints);
    }

    Vec3 position() const;
    Quat rotation() const;

    // Ignored by kinematic bodies. Forces and accelerations act over the next
    // step; impulses and velocity changes at its start.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // As AddForce, plus the torque of force about the body's position.
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // The body arrives there at the next step (a kinematic body sweeps its way
    // there, so fast small triggers still report what they pass).
    void MovePosition(const Vec3& worldPosition);
    void MoveRotation(const Quat& worldRotation);

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    bool pending_ = false;        // anything below was added since the last step
    Vec3 force_{0, 0, 0};         // Force, summed
    Vec3 acceleration_{0, 0, 0};  // Acceleration, summed
    Vec3 impulse_{0, 0, 0};       // Impulse, summed
    Vec3 velocityChange_{0, 0, 0};
    Vec3 torque_{0, 0, 0};
    Vec3 angularAcceleration_{0, 0, 0};
    Vec3 angularImpulse_{0, 0, 0};
    Vec3 angularVelocityChange_{0, 0, 0};
    Vec3 movePosition_{0, 0, 0};
    Quat moveRotation_{1, 0, 0, 0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    int slot_ = -1;
};

}  // namespace engine
