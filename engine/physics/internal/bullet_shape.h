#pragma once
// A collider's Bullet collision object and shape, and the conversions between
// our math types and Bullet's.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <new>

#include "engine/math/math.h"

namespace engine::physics_detail {

inline btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btMatrix3x3 BtBasis(const glm::mat3& m) {
    // glm is column-major (m[column][row]); Bullet's constructor takes rows.
    return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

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

}  // namespace engine::physics_detail
