#pragma once
// ParticleSystem: a small CPU particle effect. Particles are born at the
// object's position (within shapeRadius), fly along its forward within a cone
// of spreadAngle degrees, fall with gravity and die after their lifetime; they
// live in world space, so moving the emitter leaves them behind. Emission comes
// from a steady rate and timed bursts within each cycle of duration seconds.
// It simulates in Update with game time. Effects draw from their own random
// stream, so they never change the game's random sequence.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int32_t count = 10;
    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("count", count);
    }
};

struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Color color = Color::White();  // now, after fading
    float size = 1;                // now
    Color startColor = Color::White();
    float startSize = 1;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem final : public Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    Color startColor = Color::White();
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 0.3f;
    float endSizeScale = 1.0f;  // size at death as a fraction of the start size
    bool fadeOut = true;        // alpha falls to 0 over each particle's life
    float gravityModifier = 0.0f;
    float rateOverTime = 0.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float duration = 1.0f;
    bool looping = false;
    // Starts over each time its object is switched on (an effect restarts by
    // switching it off and on).
    bool playOnAwake = true;
    float shapeRadius = 0.0f;
    float spreadAngle = 180.0f;  // 0: straight along forward; 180: every direction
    int32_t maxParticles = 1000;
    int32_t randomSeed = 0;  // 0: one from its place in the creation order

    template <class V>
    void Fields(V& v) {
        v("startColor", startColor);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("endSizeScale", endSizeScale);
        v("fadeOut", fadeOut);
        v("gravityModifier", gravityModifier);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("shapeRadius", shapeRadius);
        v("spreadAngle", spreadAngle);
        v("maxParticles", maxParticles);
        v("randomSeed", randomSeed);
    }

    // Starts a cycle from its beginning (bursts at time 0 come with the next
    // simulation step, at wherever the emitter is then).
    void Play(bool withChildren = true);
    // Stops emitting; living particles finish unless clear is set.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits count particles now.
    void Emit(int count);
    // Playing while it emits or still has particles in flight.
    bool IsPlaying() const { return playing_ || !particles_.empty(); }
    bool IsEmitting() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    // Advances by dt; Update calls it with the frame time.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class Fn>
    void ForSelfAndChildren(bool withChildren, Fn&& fn);
    float NextFloat();  // [0, 1)
    std::vector<Particle> particles_;
    float time_ = 0;
    float rateCarry_ = 0;
    uint64_t rng_ = 0;
    bool playing_ = false;
    int listSlot_ = -1;
};

}  // namespace engine
