#pragma once
// The physics world's state, shared by the files that each do one stage of the
// step (see physics_world.cpp for the order and where things live):
//   registration.cpp     colliders, bodies and joints joining and leaving
//   collider_sync.cpp    placements, flags and broadphase boxes; the step's listing
//   integration.cpp      bodies moving under forces, or as told (kinematic)
//   joints.cpp           fixed joints
//   contacts.cpp         dynamic bodies pushed out of solid colliders
//   trigger_pairs.cpp    the overlapping trigger pairs of this step
//   trigger_reports.cpp  enters, stays and exits, and their delivery
//   queries.cpp          OverlapSphere
//   mover_sweep.cpp      the character mover's sweeps
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/aabb.h"
#include "engine/physics/internal/body_map.h"
#include "engine/physics/internal/bullet_shape.h"
#include "engine/physics/internal/query_grid.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_tests.h"

namespace engine {

class Transform;
struct TypeInfo;

namespace physics_detail {

// A collider's own numbers that shape it (its fields are public, so they are
// compared rather than told of), bit for bit: with float ==, a NaN would never
// equal itself and the shape would be rebuilt every step.
struct ColliderInputs {
    float v[8] = {};
    bool operator==(const ColliderInputs& o) const {
        return std::memcmp(v, o.v, sizeof v) == 0;  // NOLINT(bugprone-suspicious-memory-comparison): bits on purpose
    }
};
ColliderInputs InputsOf(const Collider& c);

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
    bool fast = false;   // a trigger sphere on a body: kept out of the tree, looks things up instead
    bool loose = false;  // on a layer that meets nothing: out of the tree, only queries look for it
    bool inBullet = false;
    bool swept = false;  // shape is the sphere swept along this step's move
    bool awaitingBody = false;
    int layer = 0;
    int body = -1;
    int nextInBody = -1;
    int listIndex = -1;  // its entry in fastBoxes, treeBoxes or looseList (listKind says which)
    int listKind = 0;
    uint64_t listEpoch = 0;  // the listing it joined (see BeginListing)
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
    // What the shape was last built from; while none of it changes the
    // shape, flags and Bullet object stand as they are.
    uint64_t placedAt = ~0ull;  // the transform's placement revision
    ColliderInputs inputs;
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    Transform* tr = nullptr;
    GameObject* go = nullptr;
    ObjectId id{};
    bool resync = false;  // moved after its colliders were synced (joints)
    uint64_t order = 0;
    bool used = false;
    bool moved = false;  // the physics moved it this step (sweeps its spheres)
    Vec3 displacement{0, 0, 0};
    Vec3 stepVelocity{0, 0, 0};
    int firstCollider = -1;
    int lastFirst = -1;  // the previous listing's chain, walked while this one is built
    int solidColliders = 0;
    uint64_t jointedAt = ~0ull;  // the step a joint holds it (and may move it after it integrates)
};

struct JointSlot {
    FixedJoint* j = nullptr;
    ObjectId id{};
    uint64_t order = 0;
    bool used = false;
    // Its bodies as PrepareJoints found them, for SolveJoints later in the
    // same step (nothing in between changes them).
    uint64_t preparedAt = ~0ull;
    int bodyA = -1;
    int bodyB = -1;  // -1: held to the world
};

struct PairKey {
    uint64_t orderA, orderB;
    uint32_t serialA, serialB;
    int slotA, slotB;
};
inline bool KeyLess(const PairKey& a, const PairKey& b) {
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

inline bool Frozen(int32_t constraints, int bit) { return (constraints & bit) != 0; }


// A body as the solvers see it.
struct BodyView {
    Rigidbody* rb = nullptr;
    BodySlot* slot = nullptr;
    float invMass = 0.0f;  // 0: never moved by the solver
    bool dynamic = false;
};

struct Contact {
    int other;
    Vec3 normal;  // from the other toward ours
    float depth;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using Slot = physics_detail::Slot;
    using BodySlot = physics_detail::BodySlot;
    using JointSlot = physics_detail::JointSlot;
    using BulletPart = physics_detail::BulletPart;
    using BodyMap = physics_detail::BodyMap;
    using FastBox = physics_detail::FastBox;
    using TreeBox = physics_detail::TreeBox;
    using QueryGrid = physics_detail::QueryGrid;
    using SapEntry = physics_detail::SapEntry;
    using PairKey = physics_detail::PairKey;
    using Event = physics_detail::Event;
    using EventKind = physics_detail::EventKind;
    using BodyView = physics_detail::BodyView;
    using Contact = physics_detail::Contact;
    using WorldShape = physics_detail::WorldShape;

    // Keeps pairs that can never report out of the broadphase's pair cache.
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    // Solid contacts of one collider (or of the mover's probe), deepest per other collider.
    struct ContactCollector : btCollisionWorld::ContactResultCallback {
        const Impl* impl;
        const btCollisionObject* self;
        int selfSlot;  // -1 for a probe that is not a collider
        int selfBody;
        int layer;
        const Transform* moverRoot;  // set for a character mover: its own hierarchy never blocks
        Contact found[16];
        int count = 0;

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override;
    };

    // Bullet's defaults set aside room for 4,096 contact manifolds and as many
    // collision algorithms (over 4 MB, most of a level's heap). Only the
    // contact tests use them, one collider at a time, so a few suffice; a test
    // that ever needed more takes them from the heap, with the same results.
    static constexpr int kContactPool = 64;
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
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
    std::vector<int> slotBody;         // per slot, its Slot::body: SyncAll looks it up for every synced slot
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
    std::vector<int> looseList;  // this listing's loose colliders, for queries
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
    QueryGrid grid;
    QueryGrid solidGrid;  // the solid colliders in Bullet, while contacts are resolved
    bool solidGridValid = false;
    // Engine types that never handle reports; the many calls to them would add up.
    const TypeInfo* silent[8] = {};
    bool silentFound = false;  // all of them registered

    Impl();
    ~Impl();

    void RefreshMatrix();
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
        return slot >= 0 && static_cast<size_t>(slot) < liveSerial.size() &&
               liveSerial[static_cast<size_t>(slot)] == serial;
    }
    static uint64_t FilterSig(const Slot& s) {
        return static_cast<uint64_t>(s.layer) | (static_cast<uint64_t>(s.trigger) << 5) |
               (static_cast<uint64_t>(s.bodyOrMover) << 6) | (static_cast<uint64_t>(s.body + 1) << 8);
    }
    // A current (unswept) shape, as queries see it.
    static WorldShape CurrentShape(const Slot& s) {
        return s.swept ? WorldShape::Sphere(s.shape.p1, s.shape.radius) : s.shape;
    }

    BodyView View(Rigidbody* rb) {
        if (!rb || rb->slot_ < 0) return BodyView{};
        return View(rb->slot_);
    }
    BodyView View(int body) {
        BodyView v;
        if (body < 0) return v;
        v.slot = &bodies[static_cast<size_t>(body)];
        Rigidbody* rb = v.slot->rb;
        v.rb = rb;
        v.dynamic = !rb->isKinematic;
        v.invMass = v.dynamic ? 1.0f / std::max(rb->mass, 1e-7f) : 0.0f;
        return v;
    }
    bool Jointed(int bodyA, int bodyB) const {
        if (bodyA < 0 || bodyB < 0 || jointedPairs.empty()) return false;
        std::pair<int, int> key(std::min(bodyA, bodyB), std::max(bodyA, bodyB));
        return std::find(jointedPairs.begin(), jointedPairs.end(), key) != jointedPairs.end();
    }

    // registration.cpp
    void AddCollider(Collider* c);
    void DropSlot(int idx);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddJoint(FixedJoint* j);
    void RemoveJoint(FixedJoint* j);
    void RebuildOrders();
    void ClaimColliders(GameObject* go, BodySlot& b);
    void ReleaseWhenEmpty();

    // collider_sync.cpp
    bool BodyStays(const Slot& s) const {
        return s.body < 0 ||
               (bodies[static_cast<size_t>(s.body)].used && bodies[static_cast<size_t>(s.body)].id == s.bodyId);
    }
    void ResolveBody(Slot& s);
    void RelinkBody(Slot& s, uint64_t sig);
    void SyncSlot(int idx, bool sweep);
    bool StandsAsSynced(const Slot& s) const;
    bool FlagsStand(const Slot& s) const;
    void PrepareBullet(const Slot& s, BulletPart& part);
    void UpdateFat(Slot& s, BulletPart& part);
    void CheckLayers();
    void BeginListing();
    void PutInBoxList(Slot& s, int idx);
    void List(Slot& s, int idx);
    void SyncAll(bool sweep);

    // integration.cpp
    float InertiaFactor(const BodySlot& b) const;
    void PrefetchBody(size_t k) const;
    void Integrate(float dt);
    // Integrate's steps for one body: where a dynamic one goes under its forces,
    // and its colliders taking the new placement.
    void AdvanceDynamic(BodySlot& b, float dt, const Vec3& p0, const Quat& q0, Vec3& p, Quat& q);
    void PlaceBodyColliders(const BodySlot& b, int idx);

    // joints.cpp
    void PrepareJoints();
    void SolveJoints(float dt);
    // SolveJoints' steps for one joint, in its order: rotation, position, velocity.
    void AlignJointRotation(const FixedJoint& j, const BodyView& A, const BodyView& B, Quat& qa, Quat& qb);
    void AlignJointPosition(const FixedJoint& j, const BodyView& A, const BodyView& B, const Vec3& pa, const Vec3& pb,
                            const Quat& qb);
    static void ShareJointVelocity(const BodyView& A, const BodyView& B);

    // contacts.cpp
    bool Blocks(int o, int selfSlot, int selfBody, int layer, const Transform* moverRoot) const;
    bool PushedByContacts(const BodySlot& b) const;
    bool MayTouchSolid(int self, int selfBody, uint32_t reach);
    void ResolveContacts();
    void ApplyContact(Rigidbody* rb, const Contact& c, Vec3& push);

    // trigger_pairs.cpp
    PairKey MakeKey(int ia, int ib) const;
    void CandidateFromGrid(const FastBox& f, const TreeBox& t);
    void Candidate(int ia, int ib);
    void FindOverlaps();

    // trigger_reports.cpp
    Event MakeEvent(const PairKey& k) const;
    void Diff();
    void FindSilentTypes();
    bool Silent(const TypeInfo* t) const;
    bool Handles(const TypeInfo* t, EventKind kind) const;
    void Deliver(EventKind kind, Collider* receiver, ObjectId receiverId, Collider* other, ObjectId otherId);
    void DispatchList(EventKind kind, const std::vector<Event>& list);
    void Dispatch();

    // physics_world.cpp
    void Step(float dt);

    // queries.cpp
    void OverlapSphere(const Vec3& centre, float radius, int32_t mask, std::vector<Collider*>& results);

    // mover_sweep.cpp
    struct SweepCollector;
    Vec3 Depenetrate(btCollisionObject& probe, const Vec3& at, int selfSlot, int layer, const Transform* root);
    int32_t Move(CharacterMover& m, const Vec3& delta);
};

}  // namespace engine
