/*
 * Simulate moves, ages and removes the living particles, then, while playing_ is set, emits new
 * ones from the rate and the bursts. Newborn particles therefore start at the emitter with age 0
 * and first move on the next step. Play, Stop and Clear only change the flag, the cycle state or
 * the particle list and emit nothing themselves. Random draws come from rng_, which Awake must
 * seed before the first Emit.
 */
#include "engine/render/scene/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/scene/scene_list.h"

namespace engine {
namespace {
// The n + 1 keeps creation order 0 from multiplying to zero, and the final | 1 rules out a zero
// seed, from which the xorshift in NextFloat would never leave zero.
uint64_t SeedFrom(uint64_t n) {
    uint64_t z = (n + 1) * 0x9E3779B97F4A7C15ull;  // splitmix64
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) | 1;
}
}  // namespace

float ParticleSystem::NextFloat() {
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 of the 64 bits fit a float exactly, so the largest result is 1 - 2^-24 and
    // rounding cannot reach 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Awake() {
    rng_ = randomSeed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)) * 0x9E3779B97F4A7C15ull | 1
                           : SeedFrom(creationOrder());  // the same run gives the same effects
}

void ParticleSystem::OnEnable() {
    detail::SceneList<ParticleSystem>::Add(this, listSlot_);
    if (playOnAwake) {
        particles_.clear();
        // Children are left out, so a child's own playOnAwake decides for it.
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    detail::SceneList<ParticleSystem>::Remove(this, listSlot_);
    // A switched-off effect shows nothing and starts clean when switched on.
    playing_ = false;
    particles_.clear();
}

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        p.playing_ = true;
        p.time_ = 0;
        p.rateCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
        p.playing_ = false;
        if (clear) p.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    Transform* t = transform();
    Vec3 origin = t->position();
    Quat rot = t->rotation();
    // An angle of 0 gives cosMax 1, so cosT is 1 and particles go straight forward; 90 gives about
    // 0, a half sphere; 180 gives -1, the full sphere.
    float cosMax = std::cos(Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        // Uniform over the spherical cap around forward.
        float cosT = 1.0f - NextFloat() * (1.0f - cosMax);
        float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        float phi = NextFloat() * 2.0f * Mathf::PI;
        Vec3 dir = rot * Vec3(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
        Vec3 at{0, 0, 0};
        if (shapeRadius > 0.0f) {
            // Uniform in the ball: a direction and a cube-root radius.
            float u = NextFloat(), v = NextFloat();
            float ct = 1.0f - 2.0f * u, st = std::sqrt(std::max(0.0f, 1.0f - ct * ct));
            float ph = v * 2.0f * Mathf::PI;
            at = Vec3(st * std::cos(ph), st * std::sin(ph), ct) * (shapeRadius * std::cbrt(NextFloat()));
        }
        p.position = origin + at;
        p.velocity = dir * startSpeed;
        p.startColor = p.color = startColor;
        p.startSize = p.size = startSize;
        // Kept above zero because Simulate divides the age by it.
        p.lifetime = std::max(startLifetime, 1e-4f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    const Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float life = Mathf::Clamp01(p.age / p.lifetime);
        p.size = p.startSize * Mathf::LerpUnclamped(1.0f, endSizeScale, life);
        p.color = p.startColor;
        if (fadeOut) p.color.a = p.startColor.a * (1.0f - life);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (!playing_) return;
    float remaining = dt;
    float cycle = std::max(duration, 1e-3f);
    // Walk the step through cycle ends, firing each burst whose time falls inside.
    while (true) {
        float from = time_;
        // The step is cut at the cycle end. With duration 1, looping, time_ 0.9 and dt 0.3, the
        // first pass covers 0.9 to 1.0 and the second 0 to 0.2, where a burst at 0 fires again.
        float to = std::min(time_ + remaining, cycle);
        for (const ParticleBurst& b : bursts) {
            float at = std::max(b.time, 0.0f);
            // Half open, so a burst time where one step ends and the next begins fires once, in
            // the later step.
            if (at >= from && at < to) Emit(b.count);
        }
        // The fraction is carried over: at 10 per second and steps of 0.016 s, each step adds
        // 0.16, so the first particle comes on the seventh step and 0.12 is left.
        rateCarry_ += rateOverTime * (to - from);
        int n = static_cast<int>(rateCarry_);
        if (n > 0) {
            Emit(n);
            rateCarry_ -= static_cast<float>(n);
        }
        remaining -= to - from;
        time_ = to;
        if (time_ < cycle) break;
        if (!looping) {
            playing_ = false;
            break;
        }
        time_ = 0;
        if (remaining <= 0.0f) break;
    }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace engine
