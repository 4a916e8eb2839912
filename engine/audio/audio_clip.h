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

    // The answers to the game's moments, each a sound of its own:
    static AudioClip GateGood();    // a rising three-note chime
    static AudioClip GateBad();     // a low, rough buzz
    static AudioClip MergeChord();  // a bright major chord (pitched up per rank by the player)
    static AudioClip HitTick();     // a tiny click for a bullet's hit
    static AudioClip Pop();         // a soft pop for a rider shot down
    static AudioClip Crash();       // metal crunch and rattle for a lost copter
    static AudioClip Purchase();    // a register-like ding and sparkle
    static AudioClip Fanfare();     // a short brass-like rise for an opened zone
    static AudioClip WinJingle();   // a happy four-note run to a held chord
    static AudioClip Fail();        // a falling, sagging two-note sigh
    static AudioClip BigBoom();     // a long, deep explosion for a boss

    // The clip above of that exact name ("GateGood", "Pop", ...); false if none.
    static bool Named(const std::string& name, AudioClip& out);
};

}  // namespace engine
