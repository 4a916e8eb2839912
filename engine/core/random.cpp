/*
 * Draws random numbers from a small generator state held by the running world. NextUInt is the one
 * step that advances it, and the integer, float and vector draws are built on it, so each draw
 * shifts the sequence for those that follow. Draws that reject candidates use up a varying number
 * of steps.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/engine.h"

namespace engine {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and identical on every platform.
void Seed(uint32_t (&s)[4], uint64_t seed) {
    uint64_t x = seed;
    for (auto& w : s) {
        x += 0x9E3779B97F4A7C15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        w = static_cast<uint32_t>(z ^ (z >> 31));
    }
    // An all-zero state would stay zero for good, since NextUInt only xors, shifts and rotates it.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}
// The running world's source; each world seeds its own.
struct State {
    uint32_t s[4];
    State() { Seed(s, 0x9E3779B97F4A7C15ull); }
};
State& Gen() { return Engine::State<State>(); }
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) { Seed(Gen().s, seed); }

uint32_t Random::NextUInt() {
    uint32_t* s = Gen().s;
    // The result and t must both read s[1] before the xors below overwrite it.
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the gap between two ints can exceed int. For a span of 6, 2^32
    // leaves remainder 4, so limit is 4294967292 and the top four raw values are redrawn.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = NextUInt();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 bits over [0, 2^24] inclusive so both ends can come up.
    uint32_t r = NextUInt() % ((1u << 24) + 1);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the square's corners are redrawn, not pulled inward, which keeps the spread
        // even over the disc; about 79% of tries pass.
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        float m = glm::length(p);
        // Very short vectors are redrawn, since dividing by a length at or near zero gives no
        // reliable direction.
        if (m > 1e-3f) return p / m;
    }
}

}  // namespace engine
