// Fixed joints: a joint takes its relative placement once, then pulls its
// bodies back into it after they moved.
#include "engine/physics/internal/world_state.h"

#include "engine/core/transform.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::Frozen;

// Before the bodies move: a joint takes its relative placement when first
// seen or when its connected body changed; jointed bodies do not collide.
void PhysicsWorld::Impl::PrepareJoints() {
    jointedPairs.clear();
    for (int idx : jointOrder) {
        JointSlot& js = joints[static_cast<size_t>(idx)];
        if (!js.used || !Object::IsAlive(js.id)) continue;
        FixedJoint* j = js.j;
        Rigidbody* a = j->GetComponent<Rigidbody>();
        if (!a || a->slot_ < 0) continue;
        Rigidbody* b = j->connectedBody.Get();
        if (b && b->slot_ < 0) b = nullptr;
        // The stamp tells SolveJoints that bodyA and bodyB were filled in for this step. A joint
        // dropped by one of the checks above keeps an older stamp and is passed over there, so its
        // stale slots are not read.
        js.preparedAt = stepCount;
        js.bodyA = a->slot_;
        js.bodyB = b ? b->slot_ : -1;
        // Lower slot first, so slots 7 and 3 give (3, 7) whichever end carries the joint.
        if (b) jointedPairs.emplace_back(std::min(a->slot_, b->slot_), std::max(a->slot_, b->slot_));
        // PlaceBodyColliders compares this stamp with stepCount to leave placing a jointed body's
        // colliders until the joint has moved it.
        bodies[static_cast<size_t>(a->slot_)].jointedAt = stepCount;
        if (b) bodies[static_cast<size_t>(b->slot_)].jointedAt = stepCount;
        ObjectId bid = b ? b->Id() : ObjectId{};
        // A joint without a connected body is held to the world under the default id, so gaining,
        // losing or swapping the connected body all cause a new capture.
        if (j->captured_ && j->capturedFor_ == bid) continue;
        Vec3 pb = b ? b->transform()->position() : Vec3(0.0f);
        Quat qb = b ? b->transform()->rotation() : Quat(1, 0, 0, 0);
        Quat inv = glm::inverse(qb);
        // Kept in B's own frame, so the offset turns with B. With B unrotated at (1,0,0) and A at
        // (3,0,0) it is (2,0,0), and AlignJointPosition gets A's place back as pb + qb * offset.
        j->relativePosition_ = inv * (a->transform()->position() - pb);
        j->relativeRotation_ = inv * a->transform()->rotation();
        j->capturedFor_ = bid;
        j->captured_ = true;
    }
}

// Rotation first: turning B moves where A belongs.
void PhysicsWorld::Impl::AlignJointRotation(const FixedJoint& j, const BodyView& A, const BodyView& B, Quat& qa,
                                            Quat& qb) {
    Transform* ta = A.slot->tr;
    Transform* tb = B.rb ? B.slot->tr : nullptr;
    const int32_t ka = A.rb->constraints;
    const int32_t kb = B.rb ? B.rb->constraints : 0;
    float ra = (A.dynamic && (ka & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation)
                   ? A.invMass
                   : 0.0f;
    float rbw = (B.dynamic && (kb & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation)
                    ? B.invMass
                    : 0.0f;
    Quat targetRot = qb * j.relativeRotation_;
    // With neither side able to turn, the division below would be 0/0, so the error stays.
    if (ra + rbw > 0.0f) {
        // The lighter body turns more: masses 1 and 4 have inverse masses 1 and 0.25, so wa is
        // 0.8. Of a 10 degree error A turns 8 and B turns 2 the other way, which closes it.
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
            // Written through the reference, so SolveJoints hands the turned rotation on to
            // AlignJointPosition.
            qb = newQb;
            tb->SetRotation(qb);
            B.slot->moved = B.slot->resync = anyResync = true;
        }
    }
}

void PhysicsWorld::Impl::AlignJointPosition(const FixedJoint& j, const BodyView& A, const BodyView& B, const Vec3& pa,
                                            const Vec3& pb, const Quat& qb) {
    Transform* ta = A.slot->tr;
    Transform* tb = B.rb ? B.slot->tr : nullptr;
    const int32_t ka = A.rb->constraints;
    const int32_t kb = B.rb ? B.rb->constraints : 0;
    Vec3 target = pb + qb * j.relativePosition_;
    Vec3 e = target - pa;
    Vec3 moveA(0.0f), moveB(0.0f);
    const int freezeBits[3] = {RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                               RigidbodyConstraints::FreezePositionZ};
    for (int axis = 0; axis < 3; ++axis) {
        // Weights are taken per axis: a body frozen on X still gives way on Y and Z, and on X the
        // other body takes the whole error if it can move.
        float ia = A.dynamic && !Frozen(ka, freezeBits[axis]) ? A.invMass : 0.0f;
        float ib = B.dynamic && !Frozen(kb, freezeBits[axis]) ? B.invMass : 0.0f;
        if (ia + ib <= 0.0f) continue;
        float wa = ia / (ia + ib);
        moveA[axis] = e[axis] * wa;
        moveB[axis] = -e[axis] * (1.0f - wa);
    }
    if (moveA != Vec3(0.0f)) {
        ta->SetPosition(pa + moveA);
        // Added to the displacement already recorded for this step, not put in its place.
        A.slot->displacement += moveA;
        A.slot->moved = A.slot->resync = anyResync = true;
    }
    if (B.rb && moveB != Vec3(0.0f)) {
        tb->SetPosition(pb + moveB);
        B.slot->displacement += moveB;
        B.slot->moved = B.slot->resync = anyResync = true;
    }
}

// One rigid piece moves with one velocity.
void PhysicsWorld::Impl::ShareJointVelocity(const BodyView& A, const BodyView& B) {
    // A body that is not dynamic counts with the speed it really moved at this step, and the world
    // counts as standing still.
    Vec3 vb = B.rb ? (B.dynamic ? B.rb->velocity : B.slot->stepVelocity) : Vec3(0.0f);
    if (A.dynamic && B.dynamic) {
        float ma = 1.0f / A.invMass, mb = 1.0f / B.invMass;
        // The mass-weighted mean keeps the pair's total momentum: mass 1 at speed 4 joined to mass
        // 3 at rest leaves both at speed 1.
        Vec3 v = (A.rb->velocity * ma + B.rb->velocity * mb) / (ma + mb);
        A.rb->velocity = B.rb->velocity = v;
    } else if (A.dynamic) {
        A.rb->velocity = vb;
        if (!B.rb) A.rb->angularVelocity = Vec3(0.0f);
    } else if (B.dynamic) {
        // Here A is not dynamic, so it leads and B follows.
        B.rb->velocity = A.slot->stepVelocity;
    }
}

// Each joint is solved once, in jointOrder, from transforms read afresh. A later joint therefore
// sees what earlier ones moved, and where two share a body the later one can disturb the earlier.
void PhysicsWorld::Impl::SolveJoints(float dt) {
    for (int idx : jointOrder) {
        const JointSlot& js = joints[static_cast<size_t>(idx)];
        if (js.preparedAt != stepCount) continue;  // skipped by PrepareJoints: no body of its own
        const FixedJoint& j = *js.j;
        BodyView A = View(js.bodyA);
        BodyView B = View(js.bodyB);
        Transform* ta = A.slot->tr;
        Transform* tb = B.rb ? B.slot->tr : nullptr;
        Vec3 pa = ta->position();
        Quat qa = ta->rotation();
        Vec3 pb(0.0f);
        Quat qb(1, 0, 0, 0);
        if (B.rb) {
            pb = tb->position();
            qb = tb->rotation();
        }
        AlignJointRotation(j, A, B, qa, qb);
        AlignJointPosition(j, A, B, pa, pb, qb);
        ShareJointVelocity(A, B);
        (void)dt;
    }
}

}  // namespace engine
