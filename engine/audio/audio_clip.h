#pragma once
// A mono sound held in memory, and the game's sounds synthesised in code so
// the game ships no audio files. Synthesis is deterministic: same call, same samples.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;  // mono, -1..1

    double Duration() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    float Peak() const;
    float Rms() const;

    // Copter engine: rotor chop over a low hum, one second that loops seamlessly.
    static AudioClip EngineHum();
    // A short falling blip for a copter's shot.
    static AudioClip Shot();
    // A rumbling noise burst; the seed varies the noise between barrels.
    static AudioClip Explosion(std::uint32_t seed = 1);
    // Two bright rising notes for a coin or money pickup.
    static AudioClip CoinChime();
};

}  // namespace engine
