#pragma once
// Money sums held at the 32-bit limits: a wallet that wrapped round would be
// corrupted money, so sums and products saturate instead.
#include <cstdint>
#include <limits>

struct MoneyMath {
    static int32_t Clamp(int64_t v) {
        constexpr int64_t lo = std::numeric_limits<int32_t>::min();
        constexpr int64_t hi = std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
    }
    static int32_t Add(int32_t a, int32_t b) { return Clamp(static_cast<int64_t>(a) + b); }
    static int32_t Multiply(int32_t a, int32_t b) { return Clamp(static_cast<int64_t>(a) * b); }
};
