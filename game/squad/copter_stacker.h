#pragma once
// CopterStacker: the merge sensor on a child of every copter. It flags its
// copter once a copter of the same rank has touched it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/squad/copter.h"

class CopterStacker : public engine::Component {
public:
    // Every other copter reported inside the sensor, in order of first report;
    // entries stay after their copter has gone and keep counting with its rank.
    std::vector<engine::Ref<Copter>> _copters;

    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

    void CheckStacking();
    Copter* parentCopter() const { return _parentCopter.Get(); }

protected:
    engine::Ref<Copter> _parentCopter;

private:
    // Ranks of the reported copters, kept so an entry still counts after its copter is gone.
    std::vector<int> _ranks;
};
