#pragma once
// CharacterMover: a walking character's upright capsule. Move(delta) moves the
// object at once, stopping at solid (non-trigger) colliders on layers that meet
// its own and sliding along them; trigger colliders never block it. For
// trigger volumes it counts like a body: a volume it walks into reports it
// (enter, stay, exit) at the next physics steps.
//
// The capsule stays upright whatever the object's rotation; center is in object
// space, the radius scales by the larger of the x and z lossy scale, the height
// (full length with caps) by the y scale. Colliders on the mover's own object
// and below it never block it. Move sees the other colliders where the last
// physics step left them.
#include "engine/physics/collider.h"

namespace engine {

struct CollisionFlags {
    enum : int32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
};

class CharacterMover final : public Collider {
public:
    CharacterMover() : Collider(ColliderShape::Character) {}

    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    // Ground steeper than this (degrees) is a wall.
    float slopeLimit = 45.0f;
    // Gap kept between the capsule and what it stands against.
    float skinWidth = 0.08f;
    // Shorter moves are skipped.
    float minMoveDistance = 0.001f;

    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("slopeLimit", slopeLimit);
        v("skinWidth", skinWidth);
        v("minMoveDistance", minMoveDistance);
    }

    // Moves by delta (world units) with collision; returns what it touched
    // (CollisionFlags bits).
    int32_t Move(const Vec3& delta);
    // The last Move ended on ground (a surface no steeper than slopeLimit).
    bool IsGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
    int32_t collisionFlags() const { return flags_; }
    // The distance the last Move covered, per second of the frame's time.
    Vec3 velocity() const { return velocity_; }

private:
    friend class PhysicsWorld;
    int32_t flags_ = CollisionFlags::None;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace engine
