#pragma once
// CopterStacking: the squad. Copters that enter its volume join a single row
// under `mover`, built outward from the centre; the row is packed again after
// every death and merge. It keeps the run's gate effects for every copter that
// joins, merges equal copters, and loses the run when it is left empty.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/math/math.h"
#include "game/shared/increasing.h"

class Copter;

class CopterStacking : public engine::Component {
public:
    engine::Ref<engine::Transform> mover;
    // The squad's copters as last collected from mover.
    std::vector<engine::Ref<Copter>> targets;
    // Raised by a dying copter.
    engine::Signal<> OnCopterDie;
    // Copters placed on the negative side, in placing order.
    std::vector<engine::Ref<Copter>> rightCopters;
    // Copters placed on the positive side, in placing order.
    std::vector<engine::Ref<Copter>> leftCopters;
    // Entry r is the template of rank r; entry 0 is the basic copter.
    std::vector<engine::Ref<Copter>> _copters;
    // The pair chosen for a merge.
    std::vector<engine::Ref<Copter>> _stackCopters;
    bool checkStacking = false;
    std::vector<Collectible::Increasing> _positiveIncrease;
    std::vector<Collectible::Increasing> _negativeIncrease;

    template <class V>
    void Fields(V& v) {
        v("mover", mover);
        v("_copters", _copters);
    }

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    std::vector<engine::Ref<Copter>>& GetAllCopters() { return targets; }
    void CheckCopter();
    // The centre of the copters' extent (not the mean); the list must not be empty.
    static engine::Vec3 FindCentroid(const std::vector<engine::Ref<Copter>>& list);

    engine::Routine ReshufflePos();
    engine::Routine CheckCopters();

    // Gate effects.
    void Increase(Collectible::Increasing increasing);
    void Decreasing(Collectible::Increasing increasing);
    void CheckNewCopterBuffs(Copter* nextCopter);
    static void CheckAttackSpeed(Copter* copt, int32_t multiply);
    static void CheckDoubleShot(Copter* copt, int32_t multiply);
    static void CheckSpreadShoot(Copter* copt, int32_t multiply);
    engine::Routine CheckPositiveBuff(Collectible::Increasing increasing);
    void CheckNegativeBuff(Collectible::Increasing increasing);

    // Merging.
    engine::Routine CheckStaking();
    engine::Routine Stack(std::vector<engine::Ref<Copter>> stackCopters);

    // Whether the table holds a template for the rank above this one.
    bool HasTemplateForRank(int32_t rank) const;
    // The squad's copters as they hang under mover now.
    void CollectCopters();

private:
    void Join(Copter* copter);
    Copter* FirstTarget() const;
    // The emptied squad loses the run.
    void Lose();
};
