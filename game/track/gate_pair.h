#pragma once
// GatePair: the parent of a group of gates, whose members trade places at
// random when the group is set up.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace Collectible {
class GatesBase;
}

class GatePair : public engine::Component {
public:
    std::vector<engine::Ref<Collectible::GatesBase>> gates;

    void Start() override;
    void SwapPositions();
    // Shuffles in place: each entry swaps with a random one at or after it.
    static void reshuffle(std::vector<engine::Vec3>& vect);
};
