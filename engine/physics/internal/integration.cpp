// Bodies move: dynamic ones under forces, gravity and drag, kinematic ones as
// told; their colliders take the new placement at once.
#include "engine/physics/internal/world_state.h"

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::BoundsOf;
using physics_detail::Frozen;

// Moment of inertia per unit mass: a solid sphere the size of the body's
// colliders (as of the last step), or of radius 0.5 without any.
float PhysicsWorld::Impl::InertiaFactor(const BodySlot& b) const {
    bool any = false;
    Aabb box;
    for (int ci = b.lastFirst; ci >= 0; ci = slots[static_cast<size_t>(ci)].nextInBody) {
        const Slot& s = slots[static_cast<size_t>(ci)];
        if (s.listEpoch == listEpoch) break;  // the old chain was relinked from here on
        if (!s.used) continue;
        Aabb one = BoundsOf(CurrentShape(s));
        box = any ? Aabb{glm::min(box.min, one.min), glm::max(box.max, one.max)} : one;
        any = true;
    }
    if (!any) return 0.1f;
    Vec3 size = box.size();
    float r = std::max(0.05f, 0.5f * std::max({size.x, size.y, size.z}));
    return 0.4f * r * r;
}

// The step walks objects scattered over the heap; asking for the next few
// bodies' memory early hides most of the wait for it.
void PhysicsWorld::Impl::PrefetchBody(size_t k) const {
    if (k >= bodyOrder.size()) return;
    const BodySlot& b = bodies[static_cast<size_t>(bodyOrder[k])];
    if (!b.used) return;
    const char* rb = reinterpret_cast<const char*>(b.rb);
    const char* tr = reinterpret_cast<const char*>(b.tr);
    __builtin_prefetch(rb);
    __builtin_prefetch(rb + 64);
    __builtin_prefetch(rb + 128);
    __builtin_prefetch(tr);
    __builtin_prefetch(tr + 64);
    __builtin_prefetch(b.go);
    __builtin_prefetch(reinterpret_cast<const char*>(b.go) + 64);
    if (b.lastFirst >= 0) {  // Integrate runs on the previous listing's chains
        const Slot& s = slots[static_cast<size_t>(b.lastFirst)];
        __builtin_prefetch(&s);
        __builtin_prefetch(reinterpret_cast<const char*>(&s) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(&s) + 128);
        __builtin_prefetch(s.c);
        __builtin_prefetch(reinterpret_cast<const char*>(s.c) + 64);
    }
}

void PhysicsWorld::Impl::AdvanceDynamic(BodySlot& b, float dt, const Vec3& p0, const Quat& q0, Vec3& p, Quat& q) {
    Rigidbody* rb = b.rb;
    const bool pending = rb->pending_;
    const int32_t frozen = rb->constraints;
    float mass = std::max(rb->mass, 1e-7f);
    float invMass = 1.0f / mass;
    Vec3 v = rb->velocity;
    Vec3 a = rb->useGravity ? gravity : Vec3(0.0f);
    if (pending) {
        v += rb->impulse_ * invMass + rb->velocityChange_;
        a += rb->force_ * invMass + rb->acceleration_;
    }
    v += a * dt;
    v *= 1.0f / (1.0f + std::max(0.0f, rb->drag) * dt);
    if (Frozen(frozen, RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
    if (Frozen(frozen, RigidbodyConstraints::FreezePositionY)) v.y = 0.0f;
    if (Frozen(frozen, RigidbodyConstraints::FreezePositionZ)) v.z = 0.0f;
    Vec3 w = rb->angularVelocity;
    if (pending) {
        w += rb->angularVelocityChange_ + rb->angularAcceleration_ * dt;
        if (rb->angularImpulse_ != Vec3(0.0f) || rb->torque_ != Vec3(0.0f)) {
            float invInertia = 1.0f / (mass * InertiaFactor(b));
            w += (rb->angularImpulse_ + rb->torque_ * dt) * invInertia;
        }
    }
    w *= 1.0f / (1.0f + std::max(0.0f, rb->angularDrag) * dt);
    if (Frozen(frozen, RigidbodyConstraints::FreezeRotationX)) w.x = 0.0f;
    if (Frozen(frozen, RigidbodyConstraints::FreezeRotationY)) w.y = 0.0f;
    if (Frozen(frozen, RigidbodyConstraints::FreezeRotationZ)) w.z = 0.0f;
    rb->velocity = v;
    rb->angularVelocity = w;
    p = p0 + v * dt;
    float speed = glm::length(w);
    if (speed > 1e-9f) q = glm::normalize(glm::angleAxis(speed * dt, w / speed) * q0);
}

// Its colliders on the same object take their placement now, while
// the transform is at hand (last step's list; SyncAll catches the rest).
// A jointed body is moved again by its joint: its colliders only join
// this step's lists here, in the same order, and SyncAll places them.
void PhysicsWorld::Impl::PlaceBodyColliders(const BodySlot& b, int idx) {
    const bool jointed = b.jointedAt == stepCount;
    for (int ci = b.lastFirst; ci >= 0;) {
        Slot& s = slots[static_cast<size_t>(ci)];
        int next = s.nextInBody;  // syncing links it into this step's chain
        if (s.listEpoch == listEpoch) break;
        if (s.used && s.go == b.go && (s.body == idx || s.chainSig == 0)) {
            if (jointed && s.body == idx && FlagsStand(s)) {
                List(s, ci);
            } else {
                SyncSlot(ci, true);
            }
        }
        ci = next;
    }
}

void PhysicsWorld::Impl::Integrate(float dt) {
    constexpr size_t kAhead = 4;
    for (size_t k = 0; k < kAhead; ++k) PrefetchBody(k);
    for (size_t k = 0; k < bodyOrder.size(); ++k) {
        PrefetchBody(k + kAhead);
        const int idx = bodyOrder[k];
        BodySlot& b = bodies[static_cast<size_t>(idx)];
        b.moved = false;
        b.displacement = Vec3(0.0f);
        b.stepVelocity = Vec3(0.0f);
        if (!b.used) continue;  // a registered body is alive: it leaves the world when switched off
        Rigidbody* rb = b.rb;
        Transform* t = b.tr;
        b.resync = false;
        const bool root = t->parent() == nullptr;
        const Vec3 p0 = root ? t->localPosition() : t->position();
        const Quat q0 = root ? t->localRotation() : t->rotation();
        Vec3 p = p0;
        Quat q = q0;
        const bool pending = rb->pending_;
        if (!rb->isKinematic) AdvanceDynamic(b, dt, p0, q0, p, q);
        // Kinematic or not, a move asked for this step has the last word.
        if (pending && rb->hasMovePosition_) p = rb->movePosition_;
        if (pending && rb->hasMoveRotation_) q = rb->moveRotation_;
        if (pending) {
            rb->force_ = rb->acceleration_ = rb->impulse_ = rb->velocityChange_ = Vec3(0.0f);
            rb->torque_ = rb->angularAcceleration_ = rb->angularImpulse_ = rb->angularVelocityChange_ = Vec3(0.0f);
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            rb->pending_ = false;
        }
        b.displacement = p - p0;
        b.stepVelocity = dt > 0.0f ? b.displacement / dt : Vec3(0.0f);
        bool turned = !(q == q0);
        b.moved = b.displacement != Vec3(0.0f) || turned;
        if (turned) {
            t->SetPositionAndRotation(p, q);
        } else if (p != p0) {
            t->SetPosition(p);
        }
        PlaceBodyColliders(b, idx);
    }
}

}  // namespace engine
