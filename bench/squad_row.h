#pragma once
// The benchmarks' squad of mixed ranks, built the same way wherever a bench
// needs one, so their figures compare.
#include <string>
#include <vector>

#include "engine/content/prefabs.h"
#include "engine/core/engine.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"

namespace benchutil {

// Copters 1 to count - 1 join the squad (which holds its first already), one
// every three frames at their final slots in the row, outward on alternating
// sides; neighbours always differ in rank, so nothing merges.
inline void JoinCopterRow(engine::Engine& engine, CopterStacking& squad, int count, float frame) {
    engine::Transform* row = squad.mover.Get();
    for (int i = 1; i < count; ++i) {
        const int k = (i + 1) / 2;
        const int slot = i % 2 ? k : -k;
        const int rank = ((slot % 5) + 5) % 5;
        engine::GameObject* c =
            engine::Instantiate(*engine::Prefabs::Get("Copter" + std::to_string(rank)), nullptr);
        c->transform()->SetPosition(row->TransformPoint({static_cast<float>(slot), 1, 0}));
        for (int f = 0; f < 3; ++f) engine.Frame(frame);
    }
}

// The squad's live copters, in its order.
inline std::vector<Copter*> LiveCopters(const CopterStacking& squad) {
    std::vector<Copter*> copters;
    for (const auto& c : squad.targets)
        if (c) copters.push_back(c.Get());
    return copters;
}

}  // namespace benchutil
