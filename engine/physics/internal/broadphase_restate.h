#pragma once
// Telling Bullet's tree broadphase a box it already holds. A tree collider
// that moved inside its padded box is told that box again each step: a proxy
// the broadphase hears nothing of for two steps is moved to its resting tree,
// which costs heap blocks each way (one that stands still goes there, once). For an unchanged box setAabb only puts the
// proxy back on the current stage's list (and counts the call), after arithmetic on the box that comes to nothing; this
// does just that. Anything else is setAabb's.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

inline void RestateAabb(btDbvtBroadphase& bp, btBroadphaseProxy* handle, const btVector3& mn, const btVector3& mx,
                        btDispatcher* dispatcher) {
    auto* p = static_cast<btDbvtProxy*>(handle);
    const btDbvtVolume& leaf = p->leaf->volume;
    const btVector3& a = p->m_aabbMin;
    const btVector3& b = p->m_aabbMax;
    const bool same = p->stage != btDbvtBroadphase::STAGECOUNT && a.x() == mn.x() && a.y() == mn.y() &&
                      a.z() == mn.z() && b.x() == mx.x() && b.y() == mx.y() && b.z() == mx.z() &&
                      leaf.Mins().x() <= mn.x() && leaf.Mins().y() <= mn.y() && leaf.Mins().z() <= mn.z() &&
                      leaf.Maxs().x() >= mx.x() && leaf.Maxs().y() >= mx.y() && leaf.Maxs().z() >= mx.z();
    if (!same) {
        bp.setAabb(handle, mn, mx, dispatcher);
        return;
    }
    ++bp.m_updates_call;
    // Off its stage's list...
    if (p->links[0]) {
        p->links[0]->links[1] = p->links[1];
    } else {
        bp.m_stageRoots[p->stage] = p->links[1];
    }
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    // ...and onto the front of the current one.
    btDbvtProxy*& head = bp.m_stageRoots[bp.m_stageCurrent];
    p->links[0] = nullptr;
    p->links[1] = head;
    if (head) head->links[0] = p;
    head = p;
    p->stage = bp.m_stageCurrent;
}

}  // namespace engine::physics_detail
