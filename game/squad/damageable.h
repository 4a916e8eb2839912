#pragma once
// Damageable: what a squad bullet can hurt. The squad only knows this much of
// its targets; the enemies and bosses that take the hits implement it.
#include <cstdint>

class Damageable {
public:
    virtual void TakeDamage(int32_t damageData) = 0;

protected:
    ~Damageable() = default;
};
