#pragma once
// CopterBase: the stats of one copter template, set per template in content.
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/transform.h"

struct CopterBase {
    // The template of rank r sits at index r of the squad's template table.
    int32_t _rank = 0;
    // Damage per bullet at damage level 1.
    int32_t _attack = 0;
    // Seconds between volleys at fire-rate level 0.
    float _fireRate = 0.0f;
    // The muzzle: bullets rest here and fly along its forward.
    engine::Ref<engine::Transform> _firePoint;

    template <class V>
    void Fields(V& v) {
        v("_rank", _rank);
        v("_attack", _attack);
        v("_fireRate", _fireRate);
        v("_firePoint", _firePoint);
    }
};
