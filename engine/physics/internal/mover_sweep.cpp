// The character mover: out of whatever it stands in, then a sweep along the
// move that slides along what it meets.
#include "engine/physics/internal/world_state.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_layers.h"

namespace engine {

using physics_detail::Bt;
using physics_detail::FromBt;
using physics_detail::WorldShapeOf;

namespace {
constexpr float kMoverSlop = 1e-4f;  // overlaps this shallow are left alone
}  // namespace

struct PhysicsWorld::Impl::SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    const Impl* impl;
    int selfSlot;
    int layer;
    const Transform* moverRoot;
    SweepCollector(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        int o = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
        // The -1 stands for no body, which switches off the same-body and jointed-pair tests in
        // Blocks; moverRoot keeps colliders below the mover's own transform out of its way.
        return impl->Blocks(o, selfSlot, -1, layer, moverRoot);
    }
};

// Tests the probe at its current place, adds up one push from the contacts and tests again, since
// leaving one collider can mean entering another. After four rounds the last position is returned
// even if some overlap is left.
Vec3 PhysicsWorld::Impl::Depenetrate(btCollisionObject& probe, const Vec3& at, int selfSlot, int layer,
                                     const Transform* root) {
    Vec3 pos = at;
    for (int iter = 0; iter < 4; ++iter) {
        btTransform tr;
        tr.setIdentity();
        tr.setOrigin(Bt(pos));
        probe.setWorldTransform(tr);
        ContactCollector cb;
        cb.impl = this;
        cb.self = &probe;
        cb.selfSlot = selfSlot;
        cb.selfBody = -1;
        cb.layer = layer;
        cb.moverRoot = root;
        world.contactTest(&probe, cb);
        Vec3 push(0.0f);
        for (int k = 0; k < cb.count; ++k) {
            const Contact& c = cb.found[k];
            if (c.depth <= kMoverSlop) continue;  // resting contact, not an overlap
            float along = glm::dot(push, c.normal);
            // Only the part still lacking along this normal is added: two contacts facing the same
            // way with depths 0.1 and 0.3 push 0.3, not 0.4.
            if (along < c.depth) push += c.normal * (c.depth - along);
        }
        if (push == Vec3(0.0f)) break;
        pos += push;
    }
    return pos;
}

int32_t PhysicsWorld::Impl::Move(CharacterMover& m, const Vec3& delta) {
    int idx = m.slot_;
    Slot& s = slots[static_cast<size_t>(idx)];
    Transform* t = m.transform();
    WorldShape ws = WorldShapeOf(m);
    // The capsule's middle, not the transform's position, is what gets swept. Only the difference
    // is applied to the transform at the end, so a collider offset survives.
    const Vec3 start = (ws.p0 + ws.p1) * 0.5f;
    float cylinder = glm::length(ws.p1 - ws.p0);
    btCapsuleShape capsule(ws.radius, cylinder);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    int layer = s.go->layer();
    layer = layer >= 0 && layer < 32 ? layer : 0;
    // Moves can come between steps, so a changed layer setup has to reach the matrix before Blocks
    // is asked.
    if (layersRev != PhysicsLayers::revision()) RefreshMatrix();
    const float cosSlope = std::cos(std::clamp(m.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);

    int32_t flags = CollisionFlags::None;
    Vec3 pos = Depenetrate(probe, start, idx, layer, t);
    Vec3 remaining = delta;
    // Each hit uses up one round; whatever is left of the move after the fourth is dropped.
    for (int iter = 0; iter < 4; ++iter) {
        float len = glm::length(remaining);
        if (len < 1e-6f) break;
        btTransform from, to;
        from.setIdentity();
        to.setIdentity();
        from.setOrigin(Bt(pos));
        to.setOrigin(Bt(pos + remaining));
        SweepCollector cb(from.getOrigin(), to.getOrigin());
        cb.impl = this;
        cb.selfSlot = idx;
        cb.layer = layer;
        cb.moverRoot = t;
        world.convexSweepTest(&capsule, from, to, cb);
        if (!cb.hasHit()) {
            pos += remaining;
            break;
        }
        Vec3 n = FromBt(cb.m_hitNormalWorld);
        // Without a usable normal the hit counts as head-on. Dividing by len is fine, as shorter
        // moves ended the loop above.
        n = glm::length(n) > 1e-6f ? glm::normalize(n) : -remaining / len;
        float f = cb.m_closestHitFraction;
        // The sweep stops just short of touching, so nothing needs backing off.
        pos += remaining * f;
        // With a slope limit of 45 cosSlope is about 0.707: a 30 degree ramp (n.y 0.866) counts as
        // Below, a 60 degree one (0.5) as Sides.
        if (n.y >= cosSlope) {
            flags |= CollisionFlags::Below;
        } else if (n.y <= -cosSlope) {
            flags |= CollisionFlags::Above;
        } else {
            flags |= CollisionFlags::Sides;
        }
        Vec3 left = remaining * (1.0f - f);
        float into = glm::dot(left, n);
        // Drops only the part heading into the surface: (1,-1,0) left over on a floor with normal
        // (0,1,0) becomes (1,0,0).
        remaining = into < 0.0f ? left - n * into : left;
    }
    pos = Depenetrate(probe, pos, idx, layer, t);
    // Includes the pushes of both Depenetrate calls, so velocity_ shows them as well.
    Vec3 moved = pos - start;
    t->SetPosition(t->position() + moved);
    m.flags_ = flags;
    float dt = Time::deltaTime();
    m.velocity_ = dt > 0.0f ? moved / dt : Vec3(0.0f);
    SyncSlot(idx, false);
    return flags;
}

}  // namespace engine
