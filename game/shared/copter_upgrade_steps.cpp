#include "game/shared/copter_upgrade_steps.h"

#include <algorithm>
#include <limits>

int32_t CopterUpgradeSteps::Price(UpgradeType type, int32_t level) {
    // Ten a step, held at the 32-bit limits like every sum of money.
    if (type == UpgradeType::Damage)
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{10} * level, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    // 37.5 grown by 1.35 per step in single precision, the fraction cut off;
    // held at the 32-bit limit rather than overflowing on absurd steps.
    constexpr float kLimit = static_cast<float>(std::numeric_limits<int32_t>::max());
    float price = 37.5f;
    for (int32_t i = 0; i < level; ++i) {
        price *= 1.35f;
        if (price >= kLimit) return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(price);
}

int32_t CopterUpgradeSteps::MaxStep(UpgradeType type) {
    // Prices never fall as steps rise: the first step priced at the limit by bisection.
    int32_t lo = 1, hi = std::numeric_limits<int32_t>::max() - 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (Price(type, mid) == std::numeric_limits<int32_t>::max()) hi = mid;
        else lo = mid + 1;
    }
    return lo + 1;
}
