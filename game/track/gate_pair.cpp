/*
 * Deals the gates' own local positions out again in random order, so the set of places stays the
 * same.
 */
#include "game/track/gate_pair.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/track/gates_base.h"

void GatePair::Start() {
    gates.clear();
    for (auto* g : GetComponentsInChildren<Collectible::GatesBase>()) gates.emplace_back(g);
    SwapPositions();
}

void GatePair::SwapPositions() {
    std::vector<engine::Vec3> positions;
    for (const auto& g : gates)
        if (g) positions.push_back(g->transform()->localPosition());
    reshuffle(positions);
    // Advances for non-null gates only, in step with how positions was filled.
    size_t i = 0;
    for (const auto& g : gates)
        if (g) g->transform()->SetLocalPosition(positions[i++]);
}

void GatePair::reshuffle(std::vector<engine::Vec3>& vect) {
    int n = static_cast<int>(vect.size());
    for (int i = 0; i < n; ++i) {
        // The range excludes n. Drawing from i onward, not from 0, keeps all orders equally
        // likely.
        int j = engine::Random::Range(i, n);
        std::swap(vect[static_cast<size_t>(i)], vect[static_cast<size_t>(j)]);
    }
}
