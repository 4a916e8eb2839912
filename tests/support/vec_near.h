#pragma once
// The tests' one vector comparison: every component within tol of the expected
// one. Use as EXPECT_TRUE(VecNear(actual, expected)); a failure shows both.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"

namespace engine {

inline ::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
    const float worst = std::fmax(std::fabs(actual.x - expected.x),
                                  std::fmax(std::fabs(actual.y - expected.y), std::fabs(actual.z - expected.z)));
    if (worst <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not within " << tol << " of (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ")";
}

}  // namespace engine
