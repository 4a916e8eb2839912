/*
 * Builds each sound sample by sample: Make allocates silence, a loop fills it from oscillators and
 * filtered or raw noise shaped by an envelope, and Normalize scales the result to a chosen peak.
 * The loops can therefore mix at levels above 1, as long as Normalize comes last. Each call owns
 * its noise generator and filter state, so calls do not affect one another.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic noise source; std::rand would differ between libraries.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Dividing by 2^23 gives 0 up to just under 2, and
        // subtracting 1 centres that on zero.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) * 2.0f - 1.0f;
    }
};

void Normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    // Silence is left alone, which also avoids dividing by zero. Otherwise a peak of 2 with a
    // target of 0.7 scales every sample by 0.35.
    if (m <= 0.0f) return;
    for (float& v : s) v *= peak / m;
}

AudioClip Make(const char* name, double seconds) {
    AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.0f);
    return c;
}

}  // namespace

float AudioClip::Peak() const {
    float m = 0.0f;
    for (float v : samples) m = std::max(m, std::abs(v));
    return m;
}

float AudioClip::Rms() const {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    // Summed in double, so small squares are not lost against a large running total.
    for (float v : samples) sum += double(v) * v;
    return static_cast<float>(std::sqrt(sum / samples.size()));
}

AudioClip AudioClip::EngineHum() {
    AudioClip c = Make("EngineHum", 1.0);
    const std::size_t n = c.samples.size();
    // Whole-hertz frequencies over exactly one second repeat at the loop point.
    const double hum = 55.0, chop = 18.0;
    std::vector<float> noise(n);
    Noise rng(7);
    for (float& v : noise) v = rng.Next();
    // Low-pass the noise around the loop twice so the filter state wraps too.
    float lp = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            // The first pass only settles lp; the second stores it. Each sample is read before it
            // is overwritten, so both passes filter the raw noise.
            lp += 0.08f * (noise[i] - lp);
            if (pass == 1) noise[i] = lp;
        }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        double tone = 0.0;
        // Six harmonics, each weaker by its number. All are whole multiples of 55 Hz, so they also
        // meet at the loop point.
        for (int k = 1; k <= 6; ++k) tone += std::sin(2.0 * kPi * hum * k * t) / k;
        // Each blade pass swells the sound: a soft pulse at the chop rate.
        const double pulse = 0.55 + 0.45 * std::pow(std::abs(std::sin(kPi * chop * t)), 3.0);
        c.samples[i] = static_cast<float>((0.5 * tone + 2.2 * noise[i]) * pulse);
    }
    Normalize(c.samples, 0.7f);
    return c;
}

AudioClip AudioClip::Shot() {
    AudioClip c = Make("Shot", 0.12);
    Noise rng(3);
    double phase = 0.0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double freq = 300.0 + 900.0 * std::exp(-t * 30.0);
        // Phase is summed in cycles because the pitch falls from 1200 Hz toward 300 Hz;
        // multiplying the current frequency by t would bend the pitch wrongly.
        phase += freq / kSampleRate;
        const double square = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
        // The second factor rises from 0 to 1 in the first 0.5 ms, so the sound does not start
        // with a jump.
        const double env = std::exp(-t * 28.0) * std::min(1.0, t * 2000.0);
        const double click = t < 0.01 ? rng.Next() * (1.0 - t / 0.01) : 0.0;
        c.samples[i] = static_cast<float>(env * (0.6 * square + 0.4 * click));
    }
    Normalize(c.samples, 0.6f);
    return c;
}

AudioClip AudioClip::Explosion(std::uint32_t seed) {
    AudioClip c = Make("Explosion", 0.9);
    Noise rng(seed);
    float lp = 0.0f;
    double thump = 0.0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The rumble darkens as it dies away.
        const float cutoff = static_cast<float>(0.02 + 0.3 * std::exp(-t * 6.0));
        // cutoff falls from 0.32 toward 0.02, so lp follows the noise ever more slowly and loses
        // its high frequencies.
        lp += cutoff * (rng.Next() - lp);
        // Counts cycles of a tone sliding from 80 Hz toward 30 Hz.
        thump += (30.0 + 50.0 * std::exp(-t * 8.0)) / kSampleRate;
        const double env = std::exp(-t * 4.5) * std::min(1.0, t * 400.0);
        c.samples[i] = static_cast<float>(env * (1.4 * lp + 0.5 * std::sin(2.0 * kPi * thump)));
    }
    Normalize(c.samples, 0.85f);
    return c;
}

AudioClip AudioClip::CoinChime() {
    AudioClip c = Make("CoinChime", 0.35);
    struct Note {
        double start, freq;
    };
    const Note notes[] = {{0.0, 987.77}, {0.07, 1318.51}};  // B5 then E6
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        double v = 0.0;
        for (const Note& n : notes) {
            if (t < n.start) continue;
            // Each note runs on its own clock from its start, so its sine and envelope both begin
            // at zero. The first still rings when the second enters, and the two add up.
            const double u = t - n.start;
            const double env = std::exp(-u * 12.0) * std::min(1.0, u * 1500.0);
            v += env * (std::sin(2.0 * kPi * n.freq * u) + 0.3 * std::sin(2.0 * kPi * n.freq * 2.0 * u));
        }
        c.samples[i] = static_cast<float>(v);
    }
    Normalize(c.samples, 0.6f);
    return c;
}

}  // namespace engine
