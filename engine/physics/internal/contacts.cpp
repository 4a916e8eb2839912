// Solid contacts: dynamic bodies are pushed out of the solid colliders they
// entered, and lose the speed that drove them in.
#include "engine/physics/internal/world_state.h"

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::FromBt;

namespace {
constexpr float kFriction = 0.5f;  // contact friction of dynamic bodies
// Boxes this far apart hold shapes that cannot interpenetrate, whatever the
// narrow phase's rounding: no contact test is needed between them.
constexpr float kContactSlack = 0.02f;
}  // namespace

bool PhysicsWorld::Impl::ContactCollector::needsCollision(btBroadphaseProxy* proxy) const {
    int o = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    return impl->Blocks(o, selfSlot, selfBody, layer, moverRoot);
}

btScalar PhysicsWorld::Impl::ContactCollector::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0,
                                                               int, int, const btCollisionObjectWrapper* w1, int, int) {
    float dist = cp.getDistance();
    if (dist >= 0.0f) return 0;
    bool ours0 = w0->getCollisionObject() == self;
    const btCollisionObject* otherObj = ours0 ? w1->getCollisionObject() : w0->getCollisionObject();
    Vec3 n = FromBt(cp.m_normalWorldOnB);
    if (!ours0) n = -n;
    int other = otherObj->getUserIndex();
    for (int i = 0; i < count; ++i)
        if (found[i].other == other) {
            if (-dist > found[i].depth) found[i] = {other, n, -dist};
            return 0;
        }
    if (count < 16) found[count++] = {other, n, -dist};
    return 0;
}

// Whether slot o is a solid obstacle for a shape on (selfSlot, selfBody, layer).
bool PhysicsWorld::Impl::Blocks(int o, int selfSlot, int selfBody, int layer, const Transform* moverRoot) const {
    if (o < 0 || static_cast<size_t>(o) >= slots.size() || o == selfSlot) return false;
    const Slot& s = slots[static_cast<size_t>(o)];
    if (!s.used || s.trigger || !LayersMeet(layer, s.layer)) return false;
    if (selfBody >= 0 && (s.body == selfBody || Jointed(selfBody, s.body))) return false;
    if (selfSlot >= 0 && s.go == slots[static_cast<size_t>(selfSlot)].go) return false;
    if (moverRoot && s.go->transform()->IsChildOf(moverRoot)) return false;
    return true;
}

bool PhysicsWorld::Impl::PushedByContacts(const BodySlot& b) const {
    return b.used && b.solidColliders > 0 && Object::IsAlive(b.id) && !b.rb->isKinematic;
}

// Whether a solid collider that blocks this one is near enough to touch it.
// Bullet's own test walks the tree, and mostly meets the body's jointed parts.
bool PhysicsWorld::Impl::MayTouchSolid(int self, int selfBody, uint32_t reach) {
    if (!solidGridValid) {
        solidGrid.Build(treeBoxes, [this, reach](const TreeBox& t) {
            return ((reach >> t.layer) & 1u) && !slots[static_cast<size_t>(t.slot)].trigger;
        });
        solidGridValid = true;
    }
    const Slot& s = slots[static_cast<size_t>(self)];
    bool near = false;
    const physics_detail::FastBox box{s.exact.min, s.exact.max, kContactSlack, self, s.layer, selfBody, s.go};
    solidGrid.Query(box, [&](const TreeBox& t) { near = near || Blocks(t.slot, self, selfBody, s.layer, nullptr); });
    return near;
}

void PhysicsWorld::Impl::ResolveContacts() {
    // The layers the pushed bodies' solid colliders meet; with none, nothing
    // can push them (ragdoll parts meet nothing).
    uint32_t reach = 0;
    for (int idx : bodyOrder) {
        const BodySlot& b = bodies[static_cast<size_t>(idx)];
        if (!PushedByContacts(b)) continue;
        for (int ci = b.firstCollider; ci >= 0; ci = slots[static_cast<size_t>(ci)].nextInBody) {
            const Slot& s = slots[static_cast<size_t>(ci)];
            if (!s.trigger && s.inBullet) reach |= matrix[s.layer];
        }
    }
    if (!reach) return;
    solidGridValid = false;
    for (int idx : bodyOrder) {
        BodySlot& b = bodies[static_cast<size_t>(idx)];
        if (!PushedByContacts(b)) continue;
        Rigidbody* rb = b.rb;
        for (int iter = 0; iter < 3; ++iter) {
            Vec3 push(0.0f);
            bool any = false;
            for (int ci = b.firstCollider; ci >= 0; ci = slots[static_cast<size_t>(ci)].nextInBody) {
                Slot& s = slots[static_cast<size_t>(ci)];
                if (s.trigger || !s.inBullet || !MayTouchSolid(ci, idx, reach)) continue;
                ContactCollector cb;
                cb.impl = this;
                cb.self = &parts[static_cast<size_t>(ci)].object;
                cb.selfSlot = ci;
                cb.selfBody = idx;
                cb.layer = s.layer;
                cb.moverRoot = nullptr;
                world.contactTest(&parts[static_cast<size_t>(ci)].object, cb);
                for (int k = 0; k < cb.count; ++k) {
                    any = true;
                    ApplyContact(rb, cb.found[k], push);
                }
            }
            if (!any) break;
            if (push != Vec3(0.0f)) {
                Transform* t = rb->transform();
                t->SetPosition(t->position() + push);
                b.displacement += push;
                b.moved = true;
            }
            for (int ci = b.firstCollider; ci >= 0; ci = slots[static_cast<size_t>(ci)].nextInBody) SyncSlot(ci, true);
            solidGridValid = false;  // its boxes moved
        }
    }
}

void PhysicsWorld::Impl::ApplyContact(Rigidbody* rb, const Contact& c, Vec3& push) {
    const Slot& os = slots[static_cast<size_t>(c.other)];
    BodyView other = os.body >= 0 ? View(bodies[static_cast<size_t>(os.body)].rb) : BodyView{};
    float ia = 1.0f / std::max(rb->mass, 1e-7f);
    float ib = other.dynamic ? other.invMass : 0.0f;
    float share = ia / (ia + ib);
    Vec3 n = c.normal;
    // Push out along the normal; an already larger push that way is kept.
    float along = glm::dot(push, n);
    float need = c.depth * share;
    if (along < need) push += n * (need - along);
    if (other.dynamic) {
        Transform* ot = other.rb->transform();
        Vec3 op = -n * (c.depth * (1.0f - share));
        ot->SetPosition(ot->position() + op);
        other.slot->displacement += op;
        other.slot->moved = true;
    }
    Vec3 vb = other.dynamic ? other.rb->velocity : (other.slot ? other.slot->stepVelocity : Vec3(0.0f));
    Vec3 rel = rb->velocity - vb;
    float vn = glm::dot(rel, n);
    if (vn >= 0.0f) return;
    float impulse = -vn / (ia + ib);
    Vec3 tangent = rel - n * vn;
    float tl = glm::length(tangent);
    Vec3 dv = n * (impulse * ia);
    if (tl > 1e-6f) dv -= tangent / tl * std::min(tl, kFriction * -vn) * share;
    rb->velocity += dv;
    if (other.dynamic) other.rb->velocity -= dv * (ib / ia);
}

}  // namespace engine
