/*
 * Collects what callers ask of a body between physics steps instead of moving it at once. Forces
 * and torques are summed into one accumulator per mode, move targets are stored with a flag each,
 * and pending_ marks that something waits. Enabling and disabling tie the body to the current
 * PhysicsWorld, a friend class with access to these private fields.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

Vec3 Rigidbody::position() const { return transform()->position(); }
Quat Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    pending_ = true;
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm runs from the transform's position at the time of the call: force (0,1,0)
    // applied 2 units along x adds torque (0,0,2).
    AddTorque(glm::cross(worldPosition - position(), force), mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    pending_ = true;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
}

void Rigidbody::MovePosition(const Vec3& worldPosition) {
    // A later call replaces the earlier target, where forces add up.
    movePosition_ = worldPosition;
    hasMovePosition_ = true;
    pending_ = true;
}

void Rigidbody::MoveRotation(const Quat& worldRotation) {
    moveRotation_ = glm::normalize(worldRotation);
    hasMoveRotation_ = true;
    pending_ = true;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(this);
}

}  // namespace engine
