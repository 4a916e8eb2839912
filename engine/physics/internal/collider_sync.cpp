// Each collider's placement, flags and broadphase box, and the listing one
// step works from.
#include "engine/physics/internal/world_state.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/broadphase_restate.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

using physics_detail::BoundsOf;
using physics_detail::Bt;
using physics_detail::BtBasis;
using physics_detail::kBtBox;
using physics_detail::kBtCapsuleX;
using physics_detail::kBtCapsuleY;
using physics_detail::kBtSphere;
using physics_detail::WorldShapeOf;

namespace {

bool Contains(const Aabb& outer, const Aabb& inner) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// Names the chain of parents a collider's body is looked up along.
uint64_t ChainSig(const Transform* t) {
    uint64_t sig = 1469598103934665603ull;
    for (; t; t = t->parent()) sig = (sig ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
    return sig;
}

// Broadphase boxes are padded so slow movers do not touch the tree every step.
constexpr float kFatMargin = 0.05f;
constexpr float kFatPredict = 8.0f;  // steps of motion the padding looks ahead
constexpr float kFatMaxMove = 2.0f;  // beyond this a step's move is a teleport: no look-ahead

}  // namespace

namespace physics_detail {

ColliderInputs InputsOf(const Collider& c) {
    ColliderInputs in;
    float* v = in.v;
    auto put = [&v](const Vec3& p) {
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
    };
    switch (c.shape()) {
        case ColliderShape::Sphere: {
            const auto& sc = static_cast<const SphereCollider&>(c);
            put(sc.center);
            v[3] = sc.radius;
            break;
        }
        case ColliderShape::Box: {
            const auto& bc = static_cast<const BoxCollider&>(c);
            put(bc.center);
            v[3] = bc.size.x;
            v[4] = bc.size.y;
            v[5] = bc.size.z;
            break;
        }
        case ColliderShape::Capsule: {
            const auto& cc = static_cast<const CapsuleCollider&>(c);
            put(cc.center);
            v[3] = cc.radius;
            v[4] = cc.height;
            std::memcpy(&v[5], &cc.direction, sizeof(float));
            break;
        }
        case ColliderShape::Character: {
            const auto& mc = static_cast<const CharacterMover&>(c);
            put(mc.center);
            v[3] = mc.radius;
            v[4] = mc.height;
            break;
        }
    }
    v[7] = c.isTrigger ? 1.0f : 0.0f;
    return in;
}

}  // namespace physics_detail

// The attached body is looked up again only when the collider's chain of
// parents changed, its body left, or a body arrived above it (AddBody). The
// check is small enough to inline into every sync; the look-up is not.
inline void PhysicsWorld::Impl::ResolveBody(Slot& s) {
    const uint64_t sig = ChainSig(s.tr);
    if (sig == s.chainSig && BodyStays(s) && !s.awaitingBody) return;
    RelinkBody(s, sig);
}

void PhysicsWorld::Impl::RelinkBody(Slot& s, uint64_t sig) {
    const bool wasAwaiting = s.awaitingBody;
    s.chainSig = sig;
    s.body = -1;
    s.bodyId = {};
    s.awaitingBody = false;
    const bool lookForPending = !inStepSync || wasAwaiting;
    for (Transform* t = s.tr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        int b = bodyByObject.Find(go);
        if (b >= 0) {
            s.body = b;
            s.bodyId = bodies[static_cast<size_t>(b)].id;
            break;
        }
        // Switched on together with this collider but not registered yet: an
        // object's components switch on one by one.
        if (lookForPending) {
            Rigidbody* rb = go->GetComponent<Rigidbody>();
            if (rb && rb->IsActiveAndEnabled()) {
                s.awaitingBody = true;
                break;
            }
        }
    }
    slotBody[static_cast<size_t>(&s - slots.data())] = s.body;
}

// Whether nothing a collider's sync reads has changed since the last one:
// its placement and numbers, its layer, its body, and no sweep to undo.
bool PhysicsWorld::Impl::StandsAsSynced(const Slot& s) const {
    if (s.placedAt != s.tr->placementRevision() || s.swept) return false;
    if (!s.fast && s.filterSig == ~0ull) return false;  // the layer matrix changed
    return FlagsStand(s);
}

// Whether its flags and lists stand (whatever its placement): its numbers,
// layer and body are as they were.
bool PhysicsWorld::Impl::FlagsStand(const Slot& s) const {
    if (s.awaitingBody || s.chainSig == 0) return false;
    int layer = s.go->layer();
    if ((layer >= 0 && layer < 32 ? layer : 0) != s.layer) return false;
    if (!BodyStays(s)) return false;
    return s.inputs == physics_detail::InputsOf(*s.c);
}

// Brings one collider's shape, flags and broadphase entry up to date.
void PhysicsWorld::Impl::SyncSlot(int idx, bool sweep) {
    Slot& s = slots[static_cast<size_t>(idx)];
    if (StandsAsSynced(s)) {
        synced[static_cast<size_t>(idx)] = stepCount;
        // Not told the broadphase: two steps unheard of, its box moves to the
        // tree of resting boxes, which no moving box's update walks again
        // until it moves (then setAabb brings it back).
        List(s, idx);
        return;
    }
    Collider* c = s.c;
    s.placedAt = s.tr->placementRevision();
    s.inputs = physics_detail::InputsOf(*c);
    const bool sphere = c->shape() == ColliderShape::Sphere;
    WorldShape& ws = s.shape;  // built in place
    if (sphere && !s.tr->parent()) {
        // The common case (every bullet): no matrix and no full shape to build.
        // A sphere's box fields stay as they were made (it never holds a box).
        const auto* sc = static_cast<const SphereCollider*>(c);
        const Transform& t = *s.tr;
        Vec3 scale = glm::abs(t.localScale());
        ws.kind = WorldShape::Kind::Round;
        ws.p1 = t.localPosition() + t.localRotation() * (sc->center * t.localScale());
        ws.p0 = ws.p1;
        ws.center = ws.p1;
        ws.radius = std::fabs(sc->radius) * std::max({scale.x, scale.y, scale.z});
    } else {
        ws = WorldShapeOf(*c, *s.tr);
    }
    synced[static_cast<size_t>(idx)] = stepCount;
    int layer = s.go->layer();
    s.layer = layer >= 0 && layer < 32 ? layer : 0;
    s.trigger = !s.mover && c->isTrigger;
    ResolveBody(s);
    bool hasBody = s.body >= 0 || s.awaitingBody;
    s.bodyOrMover = hasBody || s.mover;
    s.swept = false;
    if (sweep && sphere && s.body >= 0) {
        const BodySlot& b = bodies[static_cast<size_t>(s.body)];
        if (b.moved) {
            ws.p0 = ws.p1 - b.displacement;
            s.swept = true;
        }
    }
    s.exact = BoundsOf(ws);
    s.fast = s.trigger && sphere && hasBody;
    // A layer that meets nothing (fallen bodies) can neither report nor block:
    // a tree leaf for each of them would cost its upkeep every step for nothing.
    s.loose = !s.fast && matrix[s.layer] == 0;
    BulletPart& part = parts[static_cast<size_t>(idx)];
    if (s.fast || s.loose) {
        // The layer matrix is checked again when it changes (CheckLayers).
        s.filterSig = FilterSig(s);
        if (s.inBullet) {
            world.removeCollisionObject(&part.object);
            s.inBullet = false;
        }
        List(s, idx);
        return;
    }
    // Only solid shapes are ever tested by Bullet itself (contacts, the mover);
    // a trigger needs its box in the broadphase and nothing more.
    if (!s.inBullet || !s.trigger) PrepareBullet(s, part);
    uint64_t sig = FilterSig(s);
    if (!s.inBullet) {
        part.object.setUserIndex(idx);
        s.filterSig = sig;
        world.addCollisionObject(&part.object);
        s.inBullet = true;
        s.fatValid = false;
    } else if (sig != s.filterSig) {
        // The filter decided this object's pairs on old facts: let the broadphase find them again.
        s.filterSig = sig;
        world.refreshBroadphaseProxy(&part.object);
        s.fatValid = false;
    }
    UpdateFat(s, part);
    List(s, idx);
}

void PhysicsWorld::Impl::PrepareBullet(const Slot& s, BulletPart& part) {
    const WorldShape& ws = s.shape;
    btTransform tr;
    tr.setIdentity();
    int kind;
    Vec3 dims(0.0f);
    switch (s.c->shape()) {
        case ColliderShape::Sphere:
            kind = kBtSphere;
            dims.x = ws.radius;
            tr.setOrigin(Bt(ws.p1));
            break;
        case ColliderShape::Box:
            kind = kBtBox;
            dims = ws.halfExtents;
            tr.setBasis(BtBasis(ws.axes));
            tr.setOrigin(Bt(ws.center));
            break;
        case ColliderShape::Capsule: {
            int dir = std::clamp(static_cast<int>(static_cast<const CapsuleCollider*>(s.c)->direction), 0, 2);
            kind = kBtCapsuleX + dir;
            dims = Vec3(ws.radius, glm::length(ws.p1 - ws.p0), 0.0f);
            tr.setBasis(BtBasis(glm::mat3_cast(s.tr->rotation())));
            tr.setOrigin(Bt((ws.p0 + ws.p1) * 0.5f));
            break;
        }
        case ColliderShape::Character:
        default:
            kind = kBtCapsuleY;
            dims = Vec3(ws.radius, glm::length(ws.p1 - ws.p0), 0.0f);
            tr.setOrigin(Bt((ws.p0 + ws.p1) * 0.5f));
            break;
    }
    if (part.shape.Set(kind, dims)) part.object.setCollisionShape(part.shape.shape);
    part.object.setWorldTransform(tr);
}

void PhysicsWorld::Impl::UpdateFat(Slot& s, BulletPart& part) {
    if (s.fatValid && Contains(s.fat, s.exact)) {
        // Unchanged, but told anyway: a box the broadphase hears nothing of for
        // two steps is moved to its other tree, which costs heap blocks.
        physics_detail::RestateAabb(broadphase, part.object.getBroadphaseHandle(), Bt(s.fat.min), Bt(s.fat.max),
                                    &dispatcher);
        return;
    }
    Vec3 centre = s.exact.center();
    // Padding looks a few steps ahead at the speed since the last update.
    float speed = 0.0f;
    if (s.fatValid && stepCount > s.fatStep)
        speed = glm::length(centre - s.fatCenter) / static_cast<float>(stepCount - s.fatStep);
    if (speed > kFatMaxMove) speed = 0.0f;  // a teleport, not a speed
    Vec3 pad(kFatMargin + kFatPredict * speed);
    s.fat = {s.exact.min - pad, s.exact.max + pad};
    s.fatCenter = centre;
    s.fatStep = stepCount;
    s.fatValid = true;
    broadphase.setAabb(part.object.getBroadphaseHandle(), Bt(s.fat.min), Bt(s.fat.max), &dispatcher);
}

void PhysicsWorld::Impl::CheckLayers() {
    if (layersRev != PhysicsLayers::revision()) RefreshMatrix();
    if (proxyLayersRev != layersRev) {
        // Pairs the filter turned away under the old matrix must be looked at again.
        proxyLayersRev = layersRev;
        for (Slot& s : slots) s.filterSig = ~0ull;
    }
}

// A listing is the set of lists one step works from: swept triggers, and
// each body's colliders. A collider joins when it is synced.
void PhysicsWorld::Impl::BeginListing() {
    ++listEpoch;
    fastList.clear();
    looseList.clear();
    fastBoxes.clear();
    treeBoxes.clear();
    fastLayers = 0;
    for (BodySlot& b : bodies) {
        b.lastFirst = b.firstCollider;
        b.firstCollider = -1;
        b.solidColliders = 0;
    }
}

void PhysicsWorld::Impl::PutInBoxList(Slot& s, int idx) {
    int kind = s.fast ? 1 : s.inBullet ? 2 : s.loose ? 3 : 0;
    if (s.listEpoch == listEpoch && kind != s.listKind) {  // changed lists within the step
        if (s.listKind == 1) fastBoxes[static_cast<size_t>(s.listIndex)].slot = -1;
        if (s.listKind == 2) treeBoxes[static_cast<size_t>(s.listIndex)].slot = -1;
        if (s.listKind == 3) looseList[static_cast<size_t>(s.listIndex)] = -1;
        s.listKind = 0;
    }
    bool fresh = s.listKind == 0 || s.listEpoch != listEpoch;
    // Entries are written field by field where they live: a box built on the
    // stack and copied over is read back before its parts have landed, which
    // stalls every one of the thousands of entries a step lists.
    if (kind == 1) {
        if (fresh) {
            s.listIndex = static_cast<int>(fastBoxes.size());
            fastBoxes.emplace_back();
            fastList.push_back(idx);
        }
        FastBox& f = fastBoxes[static_cast<size_t>(s.listIndex)];
        f.p0 = s.shape.p0;
        f.p1 = s.shape.p1;
        f.radius = s.shape.radius;
        f.slot = idx;
        f.layer = s.layer;
        f.body = s.body;
        f.go = s.go;
        fastLayers |= 1u << s.layer;
    } else if (kind == 2) {
        if (fresh) {
            s.listIndex = static_cast<int>(treeBoxes.size());
            treeBoxes.emplace_back();
        }
        TreeBox& t = treeBoxes[static_cast<size_t>(s.listIndex)];
        t.min = s.exact.min;
        t.max = s.exact.max;
        t.slot = idx;
        t.layer = s.layer;
        t.body = s.body;
        t.go = s.go;
    } else if (kind == 3 && fresh) {
        s.listIndex = static_cast<int>(looseList.size());
        looseList.push_back(idx);
    }
    s.listKind = kind;
}

void PhysicsWorld::Impl::List(Slot& s, int idx) {
    if (s.listEpoch == listEpoch) {  // synced again in the same step: refresh its box
        PutInBoxList(s, idx);
        return;
    }
    s.listKind = 0;
    PutInBoxList(s, idx);
    s.listEpoch = listEpoch;
    if (s.body >= 0) {
        BodySlot& b = bodies[static_cast<size_t>(s.body)];
        s.nextInBody = b.firstCollider;
        b.firstCollider = idx;
        if (!s.trigger) ++b.solidColliders;
    }
}

// Callers begin a listing first (Step, SyncTransforms).
void PhysicsWorld::Impl::SyncAll(bool sweep) {
    CheckLayers();
    for (size_t i = 0; i < slots.size(); ++i) {
        uint64_t at = synced[i];
        if (at == kUnusedSlot) continue;
        // Colliders of a body were mostly synced while it moved (Integrate).
        if (sweep && at == stepCount && !anyResync) continue;
        if (sweep && at == stepCount) {
            const int body = slotBody[i];
            if (!(body >= 0 && bodies[static_cast<size_t>(body)].resync)) continue;
        }
        Slot& s = slots[i];
        int idx = static_cast<int>(i);
        if (!Object::IsAlive(s.id)) {  // gone without switching off (the engine is being torn down)
            DropSlot(idx);
            continue;
        }
        SyncSlot(idx, sweep);
    }
}

}  // namespace engine
