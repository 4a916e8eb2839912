// The physics world on Bullet's collision layer.
//
// Where things live:
//  - Every collider except the swept triggers has a Bullet collision object in
//    Bullet's dynamic AABB tree broadphase (btDbvtBroadphase), with padded boxes
//    so slow movers rarely touch the tree; its pair cache, behind a filter that
//    keeps only pairs that could report, gives their trigger candidates.
//  - Swept triggers (trigger spheres on bodies: bullets) are many, small and
//    fast; keeping them in the tree cost several milliseconds a step for a few
//    thousand. They stay out of it and are matched each step against a grid
//    built over the tree colliders' boxes, plus each other where layers allow.
//  - Exact overlap is decided by shape_tests (touching counts); Bullet's own
//    narrow phase serves solid contacts of dynamic bodies and the character
//    mover's sweeps.
//  - Pairs are kept as sorted keys (creation order, then registration serial,
//    so a collider switched off and on again is a new pair) and compared with
//    the last step's to make the enters, stays and exits.
#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

using physics_detail::BoundsOf;
using physics_detail::Touch;
using physics_detail::WorldShape;
using physics_detail::WorldShapeOf;

namespace {


// Bullet allocates through its own hooks, not operator new: count them so a
// benchmark can show the steady state allocates nothing.
std::atomic<uint64_t> g_libraryAllocations{0};
void* CountingAlloc(size_t size) {
    g_libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }
bool InstallAllocationCounter() {
    // Bullet's defaults are malloc and free too, so blocks from before still free correctly.
    static bool installed = (btAlignedAllocSetCustom(&CountingAlloc, &CountingFree), true);
    return installed;
}

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btMatrix3x3 BtBasis(const glm::mat3& m) {
    // glm is column-major (m[column][row]); Bullet's constructor takes rows.
    return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

bool Contains(const Aabb& outer, const Aabb& inner) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// Broadphase boxes are padded so slow movers do not touch the tree every step.
constexpr float kFatMargin = 0.05f;
constexpr float kFatPredict = 8.0f;   // steps of motion the padding looks ahead
constexpr float kFatMaxMove = 2.0f;   // beyond this a step's move is a teleport: no look-ahead
constexpr float kFriction = 0.5f;     // contact friction of dynamic bodies
constexpr float kMoverSlop = 1e-4f;   // overlaps this shallow are left alone

enum BtKind { kBtSphere, kBtBox, kBtCapsuleX, kBtCapsuleY, kBtCapsuleZ };

constexpr size_t kShapeBytes = std::max({sizeof(btSphereShape), sizeof(btBoxShape), sizeof(btCapsuleShapeX),
                                         sizeof(btCapsuleShape), sizeof(btCapsuleShapeZ)});

// A collider's Bullet shape, built in place so resizing needs no heap.
struct BtShape {
    alignas(16) unsigned char bytes[kShapeBytes];
    btCollisionShape* shape = nullptr;
    int kind = -1;
    Vec3 dims{-1, -1, -1};

    BtShape() = default;
    BtShape(const BtShape&) = delete;
    BtShape& operator=(const BtShape&) = delete;
    ~BtShape() { Destroy(); }
    void Destroy() {
        if (shape) shape->~btCollisionShape();
        shape = nullptr;
        kind = -1;
    }
    // True when the shape was (re)built.
    bool Set(int k, const Vec3& d) {
        if (shape && k == kind && d == dims) return false;
        Destroy();
        switch (k) {
            case kBtSphere: shape = new (bytes) btSphereShape(d.x); break;
            case kBtBox: shape = new (bytes) btBoxShape(Bt(d)); break;
            case kBtCapsuleX: shape = new (bytes) btCapsuleShapeX(d.x, d.y); break;
            case kBtCapsuleY: shape = new (bytes) btCapsuleShape(d.x, d.y); break;
            default: shape = new (bytes) btCapsuleShapeZ(d.x, d.y); break;
        }
        kind = k;
        dims = d;
        return true;
    }
};

struct BulletPart {
    btCollisionObject object;
    BtShape shape;
};

// One collider in the world. The fields every step reads come first.
struct Slot {
    Collider* c = nullptr;
    Transform* tr = nullptr;
    GameObject* go = nullptr;
    ObjectId id{};
    uint32_t serial = 0;
    bool used = false;
    bool mover = false;
    bool trigger = false;
    bool bodyOrMover = false;
    bool fast = false;      // a trigger sphere on a body: kept out of the tree, looks things up instead
    bool inBullet = false;
    bool swept = false;     // shape is the sphere swept along this step's move
    bool awaitingBody = false;
    int layer = 0;
    int body = -1;
    int nextInBody = -1;
    int listIndex = -1;     // its entry in fastBoxes or treeBoxes (listKind says which)
    int listKind = 0;
    uint64_t listEpoch = 0; // the listing it joined (see BeginListing)
    Aabb exact;
    WorldShape shape;
    uint64_t chainSig = 0;
    ObjectId bodyId{};
    uint64_t order = 0;
    uint64_t filterSig = ~0ull;
    bool fatValid = false;
    Aabb fat;
    Vec3 fatCenter{0, 0, 0};
    uint64_t fatStep = 0;
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    Transform* tr = nullptr;
    GameObject* go = nullptr;
    ObjectId id{};
    bool resync = false;    // moved after its colliders were synced (joints)
    uint64_t order = 0;
    bool used = false;
    bool moved = false;     // the physics moved it this step (sweeps its spheres)
    Vec3 displacement{0, 0, 0};
    Vec3 stepVelocity{0, 0, 0};
    int firstCollider = -1;
    int lastFirst = -1;     // the previous listing's chain, walked while this one is built
    int solidColliders = 0;
};

struct JointSlot {
    FixedJoint* j = nullptr;
    ObjectId id{};
    uint64_t order = 0;
    bool used = false;
};

struct PairKey {
    uint64_t orderA, orderB;
    uint32_t serialA, serialB;
    int slotA, slotB;
};
bool KeyLess(const PairKey& a, const PairKey& b) {
    if (a.orderA != b.orderA) return a.orderA < b.orderA;
    if (a.orderB != b.orderB) return a.orderB < b.orderB;
    if (a.serialA != b.serialA) return a.serialA < b.serialA;
    return a.serialB < b.serialB;
}

enum class EventKind { Enter, Stay, Exit };
struct Event {
    Collider* a;
    Collider* b;
    ObjectId aId, bId;
    int slotA, slotB;
    uint32_t serialA, serialB;
};

struct SapEntry {
    float minX;
    int slot;
};

bool Frozen(int32_t constraints, int bit) { return (constraints & bit) != 0; }

// Registered bodies by object: finding a collider's body walks its parents
// through this instead of casting every component of every parent.
class BodyMap {
public:
    int Find(const GameObject* go) const {
        if (table_.empty()) return -1;
        for (size_t i = Home(go);; i = (i + 1) & mask_) {
            if (!table_[i].first) return -1;
            if (table_[i].first == go) return table_[i].second;
        }
    }
    void Insert(const GameObject* go, int body) {
        if ((count_ + 1) * 2 > table_.size()) Grow();
        for (size_t i = Home(go);; i = (i + 1) & mask_) {
            if (!table_[i].first || table_[i].first == go) {
                if (!table_[i].first) ++count_;
                table_[i] = {go, body};
                return;
            }
        }
    }
    void Erase(const GameObject* go, int body) {
        if (table_.empty()) return;
        size_t i = Home(go);
        while (table_[i].first && table_[i].first != go) i = (i + 1) & mask_;
        if (!table_[i].first || table_[i].second != body) return;
        // Backward-shift deletion keeps every probe chain unbroken.
        for (size_t j = (i + 1) & mask_; table_[j].first; j = (j + 1) & mask_) {
            size_t home = Home(table_[j].first);
            bool between = i <= j ? (home <= i || home > j) : (home <= i && home > j);
            if (between) {
                table_[i] = table_[j];
                i = j;
            }
        }
        table_[i] = {nullptr, -1};
        --count_;
    }

private:
    size_t Home(const GameObject* go) const {
        uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(go));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<size_t>(x) & mask_;
    }
    void Grow() {
        std::vector<std::pair<const GameObject*, int>> old;
        old.swap(table_);
        table_.assign(old.empty() ? 64 : old.size() * 2, {nullptr, -1});
        mask_ = table_.size() - 1;
        count_ = 0;
        for (const auto& e : old)
            if (e.first) Insert(e.first, e.second);
    }
    std::vector<std::pair<const GameObject*, int>> table_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace

struct PhysicsWorld::Impl {
    // Keeps pairs that can never report out of the broadphase's pair cache.
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    PairFilter filter;

    std::vector<Slot> slots;  // indices are stable; Bullet objects live in parts
    // The step each slot last took its placement, kept apart so the pass that
    // looks for slots still to sync reads a few bytes per slot, not a Slot.
    static constexpr uint64_t kUnusedSlot = ~0ull;
    std::vector<uint64_t> synced;
    std::vector<uint32_t> liveSerial;  // per slot, 0 when free
    bool anyResync = false;
    bool inStepSync = false;  // no object switches on while the step syncs
    int liveSlots = 0;
    std::deque<BulletPart> parts;  // same index as slots; stable addresses for Bullet
    std::vector<int> freeSlots;
    std::vector<BodySlot> bodies;
    BodyMap bodyByObject;
    std::vector<int> freeBodies;
    std::vector<int> bodyOrder;
    bool bodyOrderDirty = false;
    std::vector<JointSlot> joints;
    std::vector<int> freeJoints;
    std::vector<int> jointOrder;
    bool jointOrderDirty = false;
    std::vector<std::pair<int, int>> jointedPairs;  // body slots, lower first

    std::vector<int> fastList;
    // What the swept-trigger pass needs, packed: the box, the round shape and
    // what the reporting rule looks at. slot -1: dropped from the list.
    struct FastBox {
        Vec3 p0, p1;  // the swept segment; the box is rebuilt from it
        float radius;
        int slot, layer, body;
        const GameObject* go;
    };
    struct TreeBox {
        Vec3 min, max;
        int slot, layer, body;
        const GameObject* go;
    };
    std::vector<FastBox> fastBoxes;
    std::vector<TreeBox> treeBoxes;
    uint32_t fastLayers = 0;
    uint64_t listEpoch = 0;
    std::vector<SapEntry> sap;
    std::vector<PairKey> prev, cur;
    std::vector<Event> enters, stays, exits;
    std::vector<int> queryScratch;
    std::vector<std::pair<uint64_t, Collider*>> resultScratch;

    uint32_t matrix[32];
    uint64_t layersRev = 0;
    uint64_t proxyLayersRev = 0;
    uint64_t stepCount = 0;
    uint32_t nextSerial = 0;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    Stats stats;

    Impl() {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Boxes are refreshed every step, so the tree changes only where something
        // left its padding; those few leaves find their new pairs at once.
        broadphase.m_deferedcollide = false;
        RefreshMatrix();
        proxyLayersRev = layersRev;
    }
    ~Impl() {
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].inBullet) world.removeCollisionObject(&parts[i].object);
    }

    void RefreshMatrix() {
        for (int i = 0; i < 32; ++i) matrix[i] = PhysicsLayers::CollisionMask(i);
        layersRev = PhysicsLayers::revision();
    }
    bool LayersMeet(int a, int b) const { return ((matrix[a] >> b) & 1u) != 0; }

    bool Reports(const Slot& a, const Slot& b) const {
        if (!a.trigger && !b.trigger) return false;
        if (!a.bodyOrMover && !b.bodyOrMover) return false;
        if (a.go == b.go) return false;
        if (a.body >= 0 && a.body == b.body) return false;
        return LayersMeet(a.layer, b.layer);
    }
    // Whether the collider registered as serial still holds the slot.
    bool Valid(int slot, uint32_t serial) const {
        return slot >= 0 && static_cast<size_t>(slot) < liveSerial.size() && liveSerial[static_cast<size_t>(slot)] == serial;
    }
    static uint64_t FilterSig(const Slot& s) {
        return static_cast<uint64_t>(s.layer) | (static_cast<uint64_t>(s.trigger) << 5) |
               (static_cast<uint64_t>(s.bodyOrMover) << 6) | (static_cast<uint64_t>(s.body + 1) << 8);
    }
    // A current (unswept) shape, as queries see it.
    static WorldShape CurrentShape(const Slot& s) {
        return s.swept ? WorldShape::Sphere(s.shape.p1, s.shape.radius) : s.shape;
    }

    // ------------------------------------------------------------ registration

    void AddCollider(Collider* c) {
        if (c->slot_ >= 0) return;
        int idx;
        if (!freeSlots.empty()) {
            idx = freeSlots.back();
            freeSlots.pop_back();
        } else {
            idx = static_cast<int>(slots.size());
            slots.emplace_back();
            synced.push_back(0);
            liveSerial.push_back(0);
            parts.emplace_back();
        }
        Slot& s = slots[static_cast<size_t>(idx)];
        s = Slot{};
        s.c = c;
        s.id = c->Id();
        s.go = c->gameObject();
        s.tr = s.go->transform();
        s.order = c->creationOrder();
        s.serial = ++nextSerial;
        if (nextSerial == 0) s.serial = ++nextSerial;  // 0 marks a free slot
        liveSerial[static_cast<size_t>(idx)] = s.serial;
        s.used = true;
        ++liveSlots;
        s.mover = c->shape() == ColliderShape::Character;
        c->slot_ = idx;
        SyncSlot(idx, false);
    }

    void DropSlot(int idx) {
        Slot& s = slots[static_cast<size_t>(idx)];
        if (!s.used) return;
        if (s.inBullet) world.removeCollisionObject(&parts[static_cast<size_t>(idx)].object);
        s.inBullet = false;
        s.used = false;
        synced[static_cast<size_t>(idx)] = kUnusedSlot;
        liveSerial[static_cast<size_t>(idx)] = 0;
        --liveSlots;
        s.c = nullptr;
        freeSlots.push_back(idx);
    }

    void RemoveCollider(Collider* c) {
        if (c->slot_ < 0) return;
        DropSlot(c->slot_);
        c->slot_ = -1;
    }

    void AddBody(Rigidbody* rb) {
        if (rb->slot_ >= 0) return;
        int idx;
        if (!freeBodies.empty()) {
            idx = freeBodies.back();
            freeBodies.pop_back();
        } else {
            idx = static_cast<int>(bodies.size());
            bodies.emplace_back();
        }
        BodySlot& b = bodies[static_cast<size_t>(idx)];
        b = BodySlot{};
        b.rb = rb;
        b.tr = rb->transform();
        b.go = rb->gameObject();
        b.id = rb->Id();
        b.order = rb->creationOrder();
        b.used = true;
        rb->slot_ = idx;
        bodyOrderDirty = true;
        bodyByObject.Insert(b.go, idx);
        ClaimColliders(rb->gameObject(), b);
    }

    void RemoveBody(Rigidbody* rb) {
        if (rb->slot_ < 0) return;
        bodyByObject.Erase(rb->gameObject(), rb->slot_);
        bodies[static_cast<size_t>(rb->slot_)] = BodySlot{};
        freeBodies.push_back(rb->slot_);
        rb->slot_ = -1;
        bodyOrderDirty = true;
    }

    void AddJoint(FixedJoint* j) {
        if (j->slot_ >= 0) return;
        int idx;
        if (!freeJoints.empty()) {
            idx = freeJoints.back();
            freeJoints.pop_back();
        } else {
            idx = static_cast<int>(joints.size());
            joints.emplace_back();
        }
        joints[static_cast<size_t>(idx)] = JointSlot{j, j->Id(), j->creationOrder(), true};
        j->slot_ = idx;
        j->captured_ = false;
        jointOrderDirty = true;
    }

    void RemoveJoint(FixedJoint* j) {
        if (j->slot_ < 0) return;
        joints[static_cast<size_t>(j->slot_)] = JointSlot{};
        freeJoints.push_back(j->slot_);
        j->slot_ = -1;
        jointOrderDirty = true;
    }

    void RebuildOrders() {
        if (bodyOrderDirty) {
            // Slot order: as deterministic as creation order, and no sort when
            // pooled bullets come and go every step.
            bodyOrder.clear();
            for (size_t i = 0; i < bodies.size(); ++i)
                if (bodies[i].used) bodyOrder.push_back(static_cast<int>(i));
            bodyOrderDirty = false;
        }
        if (jointOrderDirty) {
            jointOrder.clear();
            for (size_t i = 0; i < joints.size(); ++i)
                if (joints[i].used) jointOrder.push_back(static_cast<int>(i));
            std::sort(jointOrder.begin(), jointOrder.end(), [this](int a, int b) {
                return joints[static_cast<size_t>(a)].order < joints[static_cast<size_t>(b)].order;
            });
            jointOrderDirty = false;
        }
    }

    // ------------------------------------------------------------ colliders

    // The attached body is looked up again only when the collider's chain of
    // parents changed, its body left, or a body arrived above it (AddBody).
    void ResolveBody(Slot& s) {
        uint64_t sig = 1469598103934665603ull;
        for (Transform* t = s.tr; t; t = t->parent())
            sig = (sig ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
        bool bodyStays = s.body < 0 || (bodies[static_cast<size_t>(s.body)].used &&
                                        bodies[static_cast<size_t>(s.body)].id == s.bodyId);
        if (sig == s.chainSig && bodyStays && !s.awaitingBody) return;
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
                if (rb && rb->isActiveAndEnabled()) {
                    s.awaitingBody = true;
                    break;
                }
            }
        }
    }

    // A new body claims the colliders on its object and below: make them look again.
    // Its own colliders also join its chain now, so the next step syncs them
    // while the body moves.
    void ClaimColliders(GameObject* go, BodySlot& b) {
        for (const auto& comp : go->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || c->slot_ < 0) continue;
            Slot& s = slots[static_cast<size_t>(c->slot_)];
            s.chainSig = 0;
            if (go == b.go) {
                s.nextInBody = b.firstCollider;
                b.firstCollider = c->slot_;
            }
        }
        for (Transform* child : go->transform()->children()) ClaimColliders(child->gameObject(), b);
    }

    // Brings one collider's shape, flags and broadphase entry up to date.
    void SyncSlot(int idx, bool sweep) {
        Slot& s = slots[static_cast<size_t>(idx)];
        Collider* c = s.c;
        const bool sphere = c->shape() == ColliderShape::Sphere;
        WorldShape ws;
        if (sphere && !s.tr->parent()) {
            // The common case (every bullet): no matrix and no full shape to build.
            const auto* sc = static_cast<const SphereCollider*>(c);
            const Transform& t = *s.tr;
            Vec3 scale = glm::abs(t.localScale());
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
        s.shape = ws;
        s.exact = BoundsOf(ws);
        s.fast = s.trigger && sphere && hasBody;
        BulletPart& part = parts[static_cast<size_t>(idx)];
        if (s.fast) {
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

    void PrepareBullet(const Slot& s, BulletPart& part) {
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

    void UpdateFat(Slot& s, BulletPart& part) {
        if (s.fatValid && Contains(s.fat, s.exact)) {
            // Unchanged, but told anyway: a box the broadphase hears nothing of for
            // two steps is moved to its other tree, which costs heap blocks.
            broadphase.setAabb(part.object.getBroadphaseHandle(), Bt(s.fat.min), Bt(s.fat.max), &dispatcher);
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

    void CheckLayers() {
        if (layersRev != PhysicsLayers::revision()) RefreshMatrix();
        if (proxyLayersRev != layersRev) {
            // Pairs the filter turned away under the old matrix must be looked at again.
            proxyLayersRev = layersRev;
            for (Slot& s : slots) s.filterSig = ~0ull;
        }
    }

    // A listing is the set of lists one step works from: swept triggers, and
    // each body's colliders. A collider joins when it is synced.
    void BeginListing() {
        ++listEpoch;
        fastList.clear();
        fastBoxes.clear();
        treeBoxes.clear();
        fastLayers = 0;
        for (BodySlot& b : bodies) {
            b.lastFirst = b.firstCollider;
            b.firstCollider = -1;
            b.solidColliders = 0;
        }
    }

    void PutInBoxList(Slot& s, int idx) {
        int kind = s.fast ? 1 : s.inBullet ? 2 : 0;
        if (s.listEpoch == listEpoch && kind != s.listKind) {  // changed lists within the step
            if (s.listKind == 1) fastBoxes[static_cast<size_t>(s.listIndex)].slot = -1;
            if (s.listKind == 2) treeBoxes[static_cast<size_t>(s.listIndex)].slot = -1;
            s.listKind = 0;
        }
        bool fresh = s.listKind == 0 || s.listEpoch != listEpoch;
        if (kind == 1) {
            FastBox f{s.shape.p0, s.shape.p1, s.shape.radius, idx, s.layer, s.body, s.go};
            if (fresh) {
                s.listIndex = static_cast<int>(fastBoxes.size());
                fastBoxes.push_back(f);
                fastList.push_back(idx);
                fastLayers |= 1u << s.layer;
            } else {
                fastBoxes[static_cast<size_t>(s.listIndex)] = f;
            }
        } else if (kind == 2) {
            TreeBox t{s.exact.min, s.exact.max, idx, s.layer, s.body, s.go};
            if (fresh) {
                s.listIndex = static_cast<int>(treeBoxes.size());
                treeBoxes.push_back(t);
            } else {
                treeBoxes[static_cast<size_t>(s.listIndex)] = t;
            }
        }
        s.listKind = kind;
    }

    void List(Slot& s, int idx) {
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
    void SyncAll(bool sweep) {
        CheckLayers();
        for (size_t i = 0; i < slots.size(); ++i) {
            uint64_t at = synced[i];
            if (at == kUnusedSlot) continue;
            // Colliders of a body were mostly synced while it moved (Integrate).
            if (sweep && at == stepCount && !anyResync) continue;
            Slot& s = slots[i];
            if (sweep && at == stepCount && !(s.body >= 0 && bodies[static_cast<size_t>(s.body)].resync)) continue;
            int idx = static_cast<int>(i);
            if (!Object::IsAlive(s.id)) {  // gone without switching off (the engine is being torn down)
                DropSlot(idx);
                continue;
            }
            SyncSlot(idx, sweep);
        }
    }

    // Moment of inertia per unit mass: a solid sphere the size of the body's
    // colliders (as of the last step), or of radius 0.5 without any.
    float InertiaFactor(const BodySlot& b) const {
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

    // ------------------------------------------------------------ bodies

    // The step walks objects scattered over the heap; asking for the next few
    // bodies' memory early hides most of the wait for it.
    void PrefetchBody(size_t k) const {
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

    void Integrate(float dt) {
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
            if (rb->isKinematic) {
                if (pending && rb->hasMovePosition_) p = rb->movePosition_;
                if (pending && rb->hasMoveRotation_) q = rb->moveRotation_;
            } else {
                const int32_t k = rb->constraints;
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
                if (Frozen(k, RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
                if (Frozen(k, RigidbodyConstraints::FreezePositionY)) v.y = 0.0f;
                if (Frozen(k, RigidbodyConstraints::FreezePositionZ)) v.z = 0.0f;
                Vec3 w = rb->angularVelocity;
                if (pending) {
                    w += rb->angularVelocityChange_ + rb->angularAcceleration_ * dt;
                    if (rb->angularImpulse_ != Vec3(0.0f) || rb->torque_ != Vec3(0.0f)) {
                        float invInertia = 1.0f / (mass * InertiaFactor(b));
                        w += (rb->angularImpulse_ + rb->torque_ * dt) * invInertia;
                    }
                }
                w *= 1.0f / (1.0f + std::max(0.0f, rb->angularDrag) * dt);
                if (Frozen(k, RigidbodyConstraints::FreezeRotationX)) w.x = 0.0f;
                if (Frozen(k, RigidbodyConstraints::FreezeRotationY)) w.y = 0.0f;
                if (Frozen(k, RigidbodyConstraints::FreezeRotationZ)) w.z = 0.0f;
                rb->velocity = v;
                rb->angularVelocity = w;
                p = p0 + v * dt;
                float speed = glm::length(w);
                if (speed > 1e-9f) q = glm::normalize(glm::angleAxis(speed * dt, w / speed) * q0);
                if (pending && rb->hasMovePosition_) p = rb->movePosition_;
                if (pending && rb->hasMoveRotation_) q = rb->moveRotation_;
            }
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
            // Its colliders on the same object take their placement now, while
            // the transform is at hand (last step's list; SyncAll catches the rest).
            for (int ci = b.lastFirst; ci >= 0;) {
                Slot& s = slots[static_cast<size_t>(ci)];
                int next = s.nextInBody;  // syncing links it into this step's chain
                if (s.listEpoch == listEpoch) break;
                if (s.used && s.go == b.go && (s.body == idx || s.chainSig == 0)) SyncSlot(ci, true);
                ci = next;
            }
        }
    }

    struct BodyView {
        Rigidbody* rb = nullptr;
        BodySlot* slot = nullptr;
        float invMass = 0.0f;  // 0: never moved by the solver
        bool dynamic = false;
    };
    BodyView View(Rigidbody* rb) {
        BodyView v;
        if (!rb || rb->slot_ < 0) return v;
        v.rb = rb;
        v.slot = &bodies[static_cast<size_t>(rb->slot_)];
        v.dynamic = !rb->isKinematic;
        v.invMass = v.dynamic ? 1.0f / std::max(rb->mass, 1e-7f) : 0.0f;
        return v;
    }

    // Before the bodies move: a joint takes its relative placement when first
    // seen or when its connected body changed; jointed bodies do not collide.
    void PrepareJoints() {
        jointedPairs.clear();
        for (int idx : jointOrder) {
            JointSlot& js = joints[static_cast<size_t>(idx)];
            if (!js.used || !Object::IsAlive(js.id)) continue;
            FixedJoint* j = js.j;
            Rigidbody* a = j->GetComponent<Rigidbody>();
            if (!a || a->slot_ < 0) continue;
            Rigidbody* b = j->connectedBody.Get();
            if (b && b->slot_ < 0) b = nullptr;
            if (b) jointedPairs.emplace_back(std::min(a->slot_, b->slot_), std::max(a->slot_, b->slot_));
            ObjectId bid = b ? b->Id() : ObjectId{};
            if (j->captured_ && j->capturedFor_ == bid) continue;
            Vec3 pb = b ? b->transform()->position() : Vec3(0.0f);
            Quat qb = b ? b->transform()->rotation() : Quat(1, 0, 0, 0);
            Quat inv = glm::inverse(qb);
            j->relativePosition_ = inv * (a->transform()->position() - pb);
            j->relativeRotation_ = inv * a->transform()->rotation();
            j->capturedFor_ = bid;
            j->captured_ = true;
        }
    }
    bool Jointed(int bodyA, int bodyB) const {
        if (bodyA < 0 || bodyB < 0 || jointedPairs.empty()) return false;
        std::pair<int, int> key(std::min(bodyA, bodyB), std::max(bodyA, bodyB));
        return std::find(jointedPairs.begin(), jointedPairs.end(), key) != jointedPairs.end();
    }

    void SolveJoints(float dt) {
        for (int idx : jointOrder) {
            JointSlot& js = joints[static_cast<size_t>(idx)];
            if (!js.used || !Object::IsAlive(js.id)) continue;
            FixedJoint* j = js.j;
            BodyView A = View(j->GetComponent<Rigidbody>());
            if (!A.rb || !j->captured_) continue;
            Rigidbody* other = j->connectedBody.Get();
            BodyView B = View(other);
            Transform* ta = A.rb->transform();
            Vec3 pa = ta->position();
            Quat qa = ta->rotation();
            Vec3 pb(0.0f);
            Quat qb(1, 0, 0, 0);
            if (B.rb) {
                pb = B.rb->transform()->position();
                qb = B.rb->transform()->rotation();
            }
            const int32_t ka = A.rb->constraints;
            const int32_t kb = B.rb ? B.rb->constraints : 0;
            // Rotation first: turning B moves where A belongs.
            float ra = (A.dynamic && (ka & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation)
                           ? A.invMass
                           : 0.0f;
            float rbw = (B.dynamic && (kb & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation)
                            ? B.invMass
                            : 0.0f;
            Quat targetRot = qb * j->relativeRotation_;
            if (ra + rbw > 0.0f) {
                float wa = ra / (ra + rbw);
                Quat err = targetRot * glm::inverse(qa);
                Quat ident(1, 0, 0, 0);
                Quat newQa = glm::normalize(glm::slerp(ident, err, wa) * qa);
                Quat newQb = glm::normalize(glm::slerp(ident, glm::inverse(err), 1.0f - wa) * qb);
                if (!(newQa == qa)) {
                    qa = newQa;
                    ta->SetRotation(qa);
                    A.slot->moved = A.slot->resync = anyResync = true;
                }
                if (B.rb && !(newQb == qb)) {
                    qb = newQb;
                    B.rb->transform()->SetRotation(qb);
                    B.slot->moved = B.slot->resync = anyResync = true;
                }
            }
            Vec3 target = pb + qb * j->relativePosition_;
            Vec3 e = target - pa;
            Vec3 moveA(0.0f), moveB(0.0f);
            const int freezeBits[3] = {RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                                       RigidbodyConstraints::FreezePositionZ};
            for (int axis = 0; axis < 3; ++axis) {
                float ia = A.dynamic && !Frozen(ka, freezeBits[axis]) ? A.invMass : 0.0f;
                float ib = B.dynamic && !Frozen(kb, freezeBits[axis]) ? B.invMass : 0.0f;
                if (ia + ib <= 0.0f) continue;
                float wa = ia / (ia + ib);
                moveA[axis] = e[axis] * wa;
                moveB[axis] = -e[axis] * (1.0f - wa);
            }
            if (moveA != Vec3(0.0f)) {
                ta->SetPosition(pa + moveA);
                A.slot->displacement += moveA;
                A.slot->moved = A.slot->resync = anyResync = true;
            }
            if (B.rb && moveB != Vec3(0.0f)) {
                B.rb->transform()->SetPosition(pb + moveB);
                B.slot->displacement += moveB;
                B.slot->moved = B.slot->resync = anyResync = true;
            }
            // One rigid piece moves with one velocity.
            Vec3 vb = B.rb ? (B.dynamic ? B.rb->velocity : B.slot->stepVelocity) : Vec3(0.0f);
            if (A.dynamic && B.dynamic) {
                float ma = 1.0f / A.invMass, mb = 1.0f / B.invMass;
                Vec3 v = (A.rb->velocity * ma + B.rb->velocity * mb) / (ma + mb);
                A.rb->velocity = B.rb->velocity = v;
            } else if (A.dynamic) {
                A.rb->velocity = vb;
                if (!B.rb) A.rb->angularVelocity = Vec3(0.0f);
            } else if (B.dynamic) {
                B.rb->velocity = A.slot->stepVelocity;
            }
            (void)dt;
        }
    }

    // ------------------------------------------------------------ solid contacts

    struct Contact {
        int other;
        Vec3 normal;  // from the other toward ours
        float depth;
    };

    struct ContactCollector : btCollisionWorld::ContactResultCallback {
        const Impl* impl;
        const btCollisionObject* self;
        int selfSlot;      // -1 for a probe that is not a collider
        int selfBody;
        int layer;
        const Transform* moverRoot;  // set for a character mover: its own hierarchy never blocks
        Contact found[16];
        int count = 0;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            int o = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
            return impl->Blocks(o, selfSlot, selfBody, layer, moverRoot);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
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
    };

    // Whether slot o is a solid obstacle for a shape on (selfSlot, selfBody, layer).
    bool Blocks(int o, int selfSlot, int selfBody, int layer, const Transform* moverRoot) const {
        if (o < 0 || static_cast<size_t>(o) >= slots.size() || o == selfSlot) return false;
        const Slot& s = slots[static_cast<size_t>(o)];
        if (!s.used || s.trigger || !LayersMeet(layer, s.layer)) return false;
        if (selfBody >= 0 && (s.body == selfBody || Jointed(selfBody, s.body))) return false;
        if (selfSlot >= 0 && s.go == slots[static_cast<size_t>(selfSlot)].go) return false;
        if (moverRoot && s.go->transform()->IsChildOf(moverRoot)) return false;
        return true;
    }

    void ResolveContacts() {
        for (int idx : bodyOrder) {
            BodySlot& b = bodies[static_cast<size_t>(idx)];
            if (!b.used || b.solidColliders == 0 || !Object::IsAlive(b.id) || b.rb->isKinematic) continue;
            Rigidbody* rb = b.rb;
            for (int iter = 0; iter < 3; ++iter) {
                Vec3 push(0.0f);
                bool any = false;
                for (int ci = b.firstCollider; ci >= 0; ci = slots[static_cast<size_t>(ci)].nextInBody) {
                    Slot& s = slots[static_cast<size_t>(ci)];
                    if (s.trigger || !s.inBullet) continue;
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
            }
        }
    }

    void ApplyContact(Rigidbody* rb, const Contact& c, Vec3& push) {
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

    // ------------------------------------------------------------ trigger pairs

    PairKey MakeKey(int ia, int ib) const {
        const Slot* a = &slots[static_cast<size_t>(ia)];
        const Slot* b = &slots[static_cast<size_t>(ib)];
        if (b->order < a->order || (b->order == a->order && b->serial < a->serial)) {
            std::swap(a, b);
            std::swap(ia, ib);
        }
        return {a->order, b->order, a->serial, b->serial, ia, ib};
    }

    // A swept trigger against a tree collider: the trigger side of the rule
    // always holds (a trigger on a body), so only the rest is checked.
    void CandidateFromGrid(const FastBox& f, const TreeBox& t) {
        ++stats.candidatePairs;
        if (t.go == f.go || (f.body >= 0 && f.body == t.body) || !LayersMeet(f.layer, t.layer)) return;
        if (!Touch(WorldShape::Capsule(f.p0, f.p1, f.radius), slots[static_cast<size_t>(t.slot)].shape)) return;
        cur.push_back(MakeKey(f.slot, t.slot));
    }

    void Candidate(int ia, int ib) {
        ++stats.candidatePairs;
        const Slot& a = slots[static_cast<size_t>(ia)];
        const Slot& b = slots[static_cast<size_t>(ib)];
        if (!Reports(a, b)) return;
        if (!Touch(a.shape, b.shape)) return;
        cur.push_back(MakeKey(ia, ib));
    }

    // Swept triggers are many and small, and walking the broadphase's tree for
    // each one costs more than the rest of the step: they look up a grid rebuilt
    // each step over the (few) colliders in the tree instead.
    struct QueryGrid {
        static constexpr uint32_t kBuckets = 4096;
        static constexpr int kMaxCells = 64;  // larger boxes go on a list every query checks
        using Entry = TreeBox;
        std::vector<Entry> entries;
        std::vector<int> big;
        std::vector<uint32_t> start;
        std::vector<uint32_t> cursor;
        std::vector<int> items;
        std::vector<uint32_t> seen;
        uint32_t query = 0;
        float cell = 2.0f, inv = 0.5f;

        static uint32_t Hash(int x, int y, int z) {
            return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                    static_cast<uint32_t>(z) * 83492791u) &
                   (kBuckets - 1);
        }
        // std::floor is a library call on the baseline instruction set; this is not.
        static int Floor(float v) {
            v = std::clamp(v, -1e9f, 1e9f);
            int i = static_cast<int>(v);
            return v < static_cast<float>(i) ? i - 1 : i;
        }
        void Range(const Vec3& mn, const Vec3& mx, int r[6]) const {
            r[0] = Floor(mn.x * inv);
            r[1] = Floor(mn.y * inv);
            r[2] = Floor(mn.z * inv);
            r[3] = Floor(mx.x * inv);
            r[4] = Floor(mx.y * inv);
            r[5] = Floor(mx.z * inv);
        }
        static long long Cells(const int r[6]) {
            return static_cast<long long>(r[3] - r[0] + 1) * (r[4] - r[1] + 1) * (r[5] - r[2] + 1);
        }
        template <class F>
        static void EachCell(const int r[6], F&& f) {
            for (int x = r[0]; x <= r[3]; ++x)
                for (int y = r[1]; y <= r[4]; ++y)
                    for (int z = r[2]; z <= r[5]; ++z) f(Hash(x, y, z));
        }

        void Build(const Impl& w) {
            entries.clear();
            big.clear();
            float sum = 0.0f;
            int counted = 0;
            for (const TreeBox& t : w.treeBoxes) {
                if (t.slot < 0) continue;
                entries.push_back(t);
                Vec3 size = t.max - t.min;
                float e = std::max({size.x, size.y, size.z});
                if (e < 16.0f) {
                    sum += e;
                    ++counted;
                }
            }
            // Cells about the size of a typical box keep each box in a few cells.
            cell = std::clamp(counted ? sum / static_cast<float>(counted) : 2.0f, 1.0f, 16.0f);
            inv = 1.0f / cell;
            start.assign(kBuckets + 1, 0);
            int r[6];
            for (size_t e = 0; e < entries.size(); ++e) {
                Range(entries[e].min, entries[e].max, r);
                if (Cells(r) > kMaxCells) continue;
                EachCell(r, [&](uint32_t h) { ++start[h + 1]; });
            }
            for (uint32_t b = 0; b < kBuckets; ++b) start[b + 1] += start[b];
            items.resize(start[kBuckets]);
            cursor.assign(start.begin(), start.end() - 1);
            for (size_t e = 0; e < entries.size(); ++e) {
                Range(entries[e].min, entries[e].max, r);
                if (Cells(r) > kMaxCells) {
                    big.push_back(static_cast<int>(e));
                    continue;
                }
                EachCell(r, [&](uint32_t h) { items[cursor[h]++] = static_cast<int>(e); });
            }
            if (seen.size() < entries.size()) seen.resize(entries.size(), 0);
            std::fill(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(entries.size()), 0u);
            query = 0;
        }

        bool Overlaps(const Entry& e, const Vec3& mn, const Vec3& mx) const {
            return e.min.x <= mx.x && e.max.x >= mn.x && e.min.y <= mx.y && e.max.y >= mn.y && e.min.z <= mx.z &&
                   e.max.z >= mn.z;
        }

        void Query(Impl& w, const FastBox& f) {
            const Vec3 mn = glm::min(f.p0, f.p1) - Vec3(f.radius);
            const Vec3 mx = glm::max(f.p0, f.p1) + Vec3(f.radius);
            int r[6];
            Range(mn, mx, r);
            if (r[0] == r[3] && r[1] == r[4] && r[2] == r[5]) {  // one cell: nothing is met twice
                uint32_t h = Hash(r[0], r[1], r[2]);
                for (uint32_t k = start[h]; k < start[h + 1]; ++k) {
                    const Entry& e = entries[static_cast<size_t>(items[k])];
                    if (Overlaps(e, mn, mx)) w.CandidateFromGrid(f, e);
                }
                for (int e : big)
                    if (Overlaps(entries[static_cast<size_t>(e)], mn, mx)) w.CandidateFromGrid(f, entries[static_cast<size_t>(e)]);
                return;
            }
            ++query;
            if (Cells(r) > kMaxCells) {
                for (const Entry& e : entries)
                    if (Overlaps(e, mn, mx)) w.CandidateFromGrid(f, e);
                return;
            }
            EachCell(r, [&](uint32_t h) {
                for (uint32_t k = start[h]; k < start[h + 1]; ++k) {
                    int e = items[k];
                    if (seen[static_cast<size_t>(e)] == query) continue;  // met in another cell already
                    seen[static_cast<size_t>(e)] = query;
                    if (Overlaps(entries[static_cast<size_t>(e)], mn, mx)) w.CandidateFromGrid(f, entries[static_cast<size_t>(e)]);
                }
            });
            for (int e : big)
                if (Overlaps(entries[static_cast<size_t>(e)], mn, mx)) w.CandidateFromGrid(f, entries[static_cast<size_t>(e)]);
        }
    };
    QueryGrid grid;

    void FindOverlaps() {
        cur.clear();
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const btBroadphasePair& p = pairs[i];
            int a = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex();
            int b = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex();
            Candidate(a, b);
        }
        grid.Build(*this);
        for (const FastBox& f : fastBoxes)
            if (f.slot >= 0) grid.Query(*this, f);
        // Swept triggers against each other, only for layers whose matrix lets them meet.
        uint32_t meeting = 0;
        for (int l = 0; l < 32; ++l)
            if (((fastLayers >> l) & 1u) && (matrix[l] & fastLayers)) meeting |= 1u << l;
        if (meeting) {
            sap.clear();
            for (int f : fastList) {
                const Slot& s = slots[static_cast<size_t>(f)];
                if (s.used && s.fast && ((meeting >> s.layer) & 1u)) sap.push_back({s.exact.min.x, f});
            }
            std::sort(sap.begin(), sap.end(), [](const SapEntry& a, const SapEntry& b) {
                return a.minX < b.minX || (a.minX == b.minX && a.slot < b.slot);
            });
            for (size_t i = 0; i < sap.size(); ++i) {
                const Aabb& ai = slots[static_cast<size_t>(sap[i].slot)].exact;
                for (size_t j = i + 1; j < sap.size() && sap[j].minX <= ai.max.x; ++j) {
                    const Aabb& aj = slots[static_cast<size_t>(sap[j].slot)].exact;
                    if (ai.Intersects(aj)) Candidate(sap[i].slot, sap[j].slot);
                }
            }
        }
        std::sort(cur.begin(), cur.end(), KeyLess);
    }

    Event MakeEvent(const PairKey& k) const {
        const Slot& a = slots[static_cast<size_t>(k.slotA)];
        const Slot& b = slots[static_cast<size_t>(k.slotB)];
        return {a.c, b.c, a.id, b.id, k.slotA, k.slotB, k.serialA, k.serialB};
    }

    void Diff() {
        enters.clear();
        stays.clear();
        exits.clear();
        size_t i = 0, j = 0;
        while (i < prev.size() || j < cur.size()) {
            if (j == cur.size() || (i < prev.size() && KeyLess(prev[i], cur[j]))) {
                const PairKey& k = prev[i++];
                // A collider that left the world ends its pairs silently.
                if (Valid(k.slotA, k.serialA) && Valid(k.slotB, k.serialB)) exits.push_back(MakeEvent(k));
            } else if (i == prev.size() || KeyLess(cur[j], prev[i])) {
                enters.push_back(MakeEvent(cur[j++]));
            } else {
                stays.push_back(MakeEvent(cur[j]));
                ++i;
                ++j;
            }
        }
        prev.swap(cur);
        stats.overlaps = static_cast<int>(prev.size());
        stats.enters = static_cast<int>(enters.size());
        stats.stays = static_cast<int>(stays.size());
        stats.exits = static_cast<int>(exits.size());
    }

    // Engine types that never handle reports; the many calls to them would add up.
    const TypeInfo* silent[8] = {};
    void FindSilentTypes() {
        silent[0] = TypeRegistry::Of<Transform>();
        silent[1] = TypeRegistry::Of<SphereCollider>();
        silent[2] = TypeRegistry::Of<BoxCollider>();
        silent[3] = TypeRegistry::Of<CapsuleCollider>();
        silent[4] = TypeRegistry::Of<CharacterMover>();
        silent[5] = TypeRegistry::Of<Rigidbody>();
        silent[6] = TypeRegistry::Of<FixedJoint>();
    }
    bool Silent(const TypeInfo* t) const {
        if (!t) return false;
        for (const TypeInfo* s : silent)
            if (s == t) return true;
        return false;
    }

    void Deliver(EventKind kind, Collider* receiver, ObjectId receiverId, Collider* other, ObjectId otherId) {
        if (!Object::IsAlive(receiverId) || !Object::IsAlive(otherId)) return;
        GameObject* go = receiver->gameObject();
        ObjectId goId = go->Id();
        size_t n = go->components().size();
        bool handlerRan = false;
        for (size_t i = 0; i < n; ++i) {
            // A handler may have destroyed either side.
            if (handlerRan && (!Object::IsAlive(goId) || !Object::IsAlive(otherId))) return;
            const auto& comps = go->components();
            if (i >= comps.size()) return;
            Component* c = comps[i].get();
            if (!c->IsAlive() || Silent(c->Type())) continue;
            handlerRan = true;
            Object* prevHolder = Engine::SetCurrentHolder(c);
            switch (kind) {
                case EventKind::Enter: c->OnTriggerEnter(*other); break;
                case EventKind::Stay: c->OnTriggerStay(*other); break;
                case EventKind::Exit: c->OnTriggerExit(*other); break;
            }
            Engine::SetCurrentHolder(prevHolder);
        }
    }

    void DispatchList(EventKind kind, const std::vector<Event>& list) {
        for (size_t k = 0; k < list.size(); ++k) {
            // As in Integrate: fetch the colliders a few reports ahead, their objects nearer.
            if (k + 8 < list.size()) {
                __builtin_prefetch(list[k + 8].a);
                __builtin_prefetch(list[k + 8].b);
            }
            if (k + 4 < list.size() && Object::IsAlive(list[k + 4].aId) && Object::IsAlive(list[k + 4].bId)) {
                __builtin_prefetch(list[k + 4].a->gameObject());
                __builtin_prefetch(list[k + 4].b->gameObject());
            }
            const Event& e = list[k];
            if (Valid(e.slotA, e.serialA)) Deliver(kind, e.a, e.aId, e.b, e.bId);
            if (Valid(e.slotB, e.serialB)) Deliver(kind, e.b, e.bId, e.a, e.aId);
        }
    }

    void Dispatch() {
        FindSilentTypes();  // types may be registered after the world was made
        DispatchList(EventKind::Enter, enters);
        DispatchList(EventKind::Stay, stays);
        DispatchList(EventKind::Exit, exits);
    }

    // ------------------------------------------------------------ the step

    void Step(float dt) {
        stats = Stats{};
        ++stepCount;
        anyResync = false;
        CheckLayers();
        RebuildOrders();
        PrepareJoints();
        BeginListing();
        inStepSync = true;
        Integrate(dt);
        SolveJoints(dt);
        SyncAll(true);
        ResolveContacts();
        inStepSync = false;
        broadphase.calculateOverlappingPairs(&dispatcher);
        FindOverlaps();
        Diff();
        stats.colliders = liveSlots;
        stats.sweptTriggers = static_cast<int>(fastList.size());
        stats.bodies = static_cast<int>(bodyOrder.size());
        Dispatch();
    }

    // ------------------------------------------------------------ queries

    struct CollectQuery : btBroadphaseAabbCallback {
        std::vector<int>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
            return true;
        }
    };

    void OverlapSphere(const Vec3& centre, float radius, int32_t mask, std::vector<Collider*>& results) {
        results.clear();
        WorldShape q = WorldShape::Sphere(centre, std::fabs(radius));
        Aabb qa = BoundsOf(q);
        queryScratch.clear();
        CollectQuery cq;
        cq.out = &queryScratch;
        broadphase.aabbTest(Bt(qa.min), Bt(qa.max), cq);
        for (int f : fastList)
            if (slots[static_cast<size_t>(f)].used && slots[static_cast<size_t>(f)].fast) queryScratch.push_back(f);
        std::sort(queryScratch.begin(), queryScratch.end());
        queryScratch.erase(std::unique(queryScratch.begin(), queryScratch.end()), queryScratch.end());
        resultScratch.clear();
        uint32_t m = static_cast<uint32_t>(mask);
        for (int idx : queryScratch) {
            const Slot& s = slots[static_cast<size_t>(idx)];
            if (!s.used || !((m >> s.layer) & 1u)) continue;
            WorldShape shape = CurrentShape(s);
            if (!BoundsOf(shape).Intersects(qa) || !Touch(q, shape)) continue;
            resultScratch.emplace_back(s.order, s.c);
        }
        std::sort(resultScratch.begin(), resultScratch.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& r : resultScratch) results.push_back(r.second);
    }

    // ------------------------------------------------------------ character mover

    struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
        const Impl* impl;
        int selfSlot;
        int layer;
        const Transform* moverRoot;
        SweepCollector(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            int o = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
            return impl->Blocks(o, selfSlot, -1, layer, moverRoot);
        }
    };

    Vec3 Depenetrate(btCollisionObject& probe, const Vec3& at, int selfSlot, int layer, const Transform* root) {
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
                if (along < c.depth) push += c.normal * (c.depth - along);
            }
            if (push == Vec3(0.0f)) break;
            pos += push;
        }
        return pos;
    }

    int32_t Move(CharacterMover& m, const Vec3& delta) {
        int idx = m.slot_;
        Slot& s = slots[static_cast<size_t>(idx)];
        Transform* t = m.transform();
        WorldShape ws = WorldShapeOf(m);
        const Vec3 start = (ws.p0 + ws.p1) * 0.5f;
        float cylinder = glm::length(ws.p1 - ws.p0);
        btCapsuleShape capsule(ws.radius, cylinder);
        btCollisionObject probe;
        probe.setCollisionShape(&capsule);
        int layer = s.go->layer();
        layer = layer >= 0 && layer < 32 ? layer : 0;
        if (layersRev != PhysicsLayers::revision()) RefreshMatrix();
        const float cosSlope = std::cos(std::clamp(m.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);

        int32_t flags = CollisionFlags::None;
        Vec3 pos = Depenetrate(probe, start, idx, layer, t);
        Vec3 remaining = delta;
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
            n = glm::length(n) > 1e-6f ? glm::normalize(n) : -remaining / len;
            float f = cb.m_closestHitFraction;
            // The sweep stops just short of touching, so nothing needs backing off.
            pos += remaining * f;
            if (n.y >= cosSlope) {
                flags |= CollisionFlags::Below;
            } else if (n.y <= -cosSlope) {
                flags |= CollisionFlags::Above;
            } else {
                flags |= CollisionFlags::Sides;
            }
            Vec3 left = remaining * (1.0f - f);
            float into = glm::dot(left, n);
            remaining = into < 0.0f ? left - n * into : left;
        }
        pos = Depenetrate(probe, pos, idx, layer, t);
        Vec3 moved = pos - start;
        t->SetPosition(t->position() + moved);
        m.flags_ = flags;
        float dt = Time::deltaTime();
        m.velocity_ = dt > 0.0f ? moved / dt : Vec3(0.0f);
        SyncSlot(idx, false);
        return flags;
    }
};

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    int ia = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex();
    int ib = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex();
    return impl->Reports(impl->slots[static_cast<size_t>(ia)], impl->slots[static_cast<size_t>(ib)]);
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_((InstallAllocationCounter(), std::make_unique<Impl>())) {
    Engine& e = Engine::Get();
    e.facilities().Install(this);
    e.AddSystem(this);
    // Take in whatever is switched on already: bodies first, so colliders find them.
    for (int pass = 0; pass < 2; ++pass) {
        for (Scene* scene : {&e.activeScene(), &e.persistentScene()}) {
            for (const auto& go : scene->objects()) {
                if (!go->activeInHierarchy()) continue;
                for (const auto& comp : go->components()) {
                    Component* c = comp.get();
                    if (!c->isActiveAndEnabled()) continue;
                    if (pass == 0) {
                        if (auto* rb = dynamic_cast<Rigidbody*>(c)) impl_->AddBody(rb);
                    } else if (auto* col = dynamic_cast<Collider*>(c)) {
                        impl_->AddCollider(col);
                    } else if (auto* j = dynamic_cast<FixedJoint*>(c)) {
                        impl_->AddJoint(j);
                    }
                }
            }
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    for (size_t i = 0; i < impl_->slots.size(); ++i) {
        Slot& s = impl_->slots[i];
        if (s.used && Object::IsAlive(s.id)) s.c->slot_ = -1;
        impl_->DropSlot(static_cast<int>(i));
    }
    for (BodySlot& b : impl_->bodies)
        if (b.used && Object::IsAlive(b.id)) b.rb->slot_ = -1;
    for (JointSlot& j : impl_->joints)
        if (j.used && Object::IsAlive(j.id)) j.j->slot_ = -1;
    if (Engine* e = Engine::Current()) {
        e->RemoveSystem(this);
        e->facilities().Remove(this);
    }
}

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->gravity = g; }

void PhysicsWorld::SyncTransforms() {
    impl_->RebuildOrders();
    impl_->BeginListing();
    impl_->SyncAll(false);
}

void PhysicsWorld::OverlapSphere(const Vec3& position, float radius, int32_t layerMask,
                                 std::vector<Collider*>& results) {
    impl_->OverlapSphere(position, radius, layerMask, results);
}

const PhysicsWorld::Stats& PhysicsWorld::stats() const { return impl_->stats; }

uint64_t PhysicsWorld::LibraryAllocations() { return g_libraryAllocations.load(std::memory_order_relaxed); }

void PhysicsWorld::Register(Collider* c) { impl_->AddCollider(c); }
void PhysicsWorld::Unregister(Collider* c) { impl_->RemoveCollider(c); }
void PhysicsWorld::Register(Rigidbody* b) { impl_->AddBody(b); }
void PhysicsWorld::Unregister(Rigidbody* b) { impl_->RemoveBody(b); }
void PhysicsWorld::Register(FixedJoint* j) { impl_->AddJoint(j); }
void PhysicsWorld::Unregister(FixedJoint* j) { impl_->RemoveJoint(j); }
int32_t PhysicsWorld::Move(CharacterMover& mover, const Vec3& delta) { return impl_->Move(mover, delta); }

}  // namespace engine
