/*
 * Synthesises the game's sounds as mono sample buffers. A maker gets a zeroed buffer from Make,
 * fills it from some mix of oscillators, seeded noise and envelopes, and ends in Normalize, which
 * sets the final loudness; the weights inside a loop therefore only balance the parts against each
 * other. Chime-like sounds share Notes, while those with sliding pitch or noise run loops of their
 * own. BigBoom builds on a finished Explosion, and Named looks a maker up by name and runs it.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic noise source; std::rand would differ between libraries.
struct Noise {
    std::uint32_t state;
    // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same sequence on
    // every platform. Stirring the seed first makes small seeds such as 3, 5 and 7 start far
    // apart.
    explicit Noise(std::uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) * 2.0f - 1.0f;
    }
};

// Scales the buffer up or down until its largest absolute sample equals peak: with a loudest
// sample of 1.5 and a peak of 0.6, each sample is multiplied by 0.4. Makers can therefore let
// their sums run past 1.
void Normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    // An empty or all-zero buffer would divide by zero below.
    if (m <= 0.0f) return;
    for (float& v : s) v *= peak / m;
}

AudioClip Make(const char* name, double seconds) {
    AudioClip c;
    c.name = name;
    // The count is cut to a whole number of samples: 0.5 seconds gives 22050.
    c.samples.assign(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.0f);
    return c;
}

struct Note {
    double start, freq, length;
};

// Plucked notes: a quick attack and a decay of its own rate, with a touch of
// the octave for brightness (square adds a hollow reed sound instead).
AudioClip Notes(const char* name, double seconds, std::initializer_list<Note> notes, double decay, double square,
                float peak) {
    AudioClip c = Make(name, seconds);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / AudioClip::kSampleRate;
        double v = 0.0;
        for (const Note& n : notes) {
            if (t < n.start || t > n.start + n.length) continue;
            const double u = t - n.start;
            // Fades a note over its last 5 ms (1/200 s). At decay 2.5 a 0.14 s note is still at
            // about 70% when it ends, and stopping it there would click.
            const double tail = std::min(1.0, (n.start + n.length - t) * 200.0);
            const double env = std::exp(-u * decay) * std::min(1.0, u * 800.0) * tail;
            const double sine = std::sin(2.0 * kPi * n.freq * u) + 0.3 * std::sin(2.0 * kPi * n.freq * 2.0 * u);
            const double sq = std::fmod(n.freq * u, 1.0) < 0.5 ? 1.0 : -1.0;
            // Overlapping notes add up. A square of 0 leaves the sines alone; 0.5 takes half of
            // them plus 0.3 of the square wave.
            v += env * ((1.0 - square) * sine + square * 0.6 * sq);
        }
        c.samples[i] = static_cast<float>(v);
    }
    Normalize(c.samples, peak);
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
    for (float v : samples) sum += double(v) * double(v);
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
            lp += 0.08f * (noise[i] - lp);
            // The first pass only warms the filter up. Writing during it would make the second
            // pass filter noise that was already filtered.
            if (pass == 1) noise[i] = lp;
        }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        double tone = 0.0;
        for (int k = 1; k <= 6; ++k) tone += std::sin(2.0 * kPi * hum * k * t) / k;
        // Each blade pass swells the sound: a soft pulse at the chop rate.
        const double pulse = 0.55 + 0.45 * std::pow(std::abs(std::sin(kPi * chop * t)), 3.0);
        // The pulse scales tone and noise alike, between 0.55 and 1, with 18 whole swells in the
        // second so that it loops too.
        c.samples[i] = static_cast<float>((0.5 * tone + 2.2 * double(noise[i])) * pulse);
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
        // Phase counts cycles and grows by each sample's own frequency, which keeps the wave
        // continuous while the pitch falls from 1200 Hz to about 325 Hz. Computing freq * t
        // instead would misplace the phase whenever freq changes.
        phase += freq / kSampleRate;
        const double square = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
        const double env = std::exp(-t * 28.0) * std::min(1.0, t * 2000.0);
        const double click = t < 0.01 ? double(rng.Next()) * (1.0 - t / 0.01) : 0.0;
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
        // A one-pole low-pass: lp moves a share of the way to each new noise value, 0.32 at the
        // start but near 0.02 at the end, so ever fewer highs get through.
        lp += cutoff * (rng.Next() - lp);
        thump += (30.0 + 50.0 * std::exp(-t * 8.0)) / kSampleRate;
        const double env = std::exp(-t * 4.5) * std::min(1.0, t * 400.0);
        c.samples[i] = static_cast<float>(env * (1.4 * double(lp) + 0.5 * std::sin(2.0 * kPi * thump)));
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
            // Unlike in Notes, a struck note has no end of its own; both ring until the clip
            // stops.
            if (t < n.start) continue;
            const double u = t - n.start;
            const double env = std::exp(-u * 12.0) * std::min(1.0, u * 1500.0);
            v += env * (std::sin(2.0 * kPi * n.freq * u) + 0.3 * std::sin(2.0 * kPi * n.freq * 2.0 * u));
        }
        c.samples[i] = static_cast<float>(v);
    }
    Normalize(c.samples, 0.6f);
    return c;
}

// Each note's start plus its length comes to 0.45 s, so all three end with the clip. MergeChord
// and Purchase are laid out the same way.
AudioClip AudioClip::GateGood() {
    // C6, E6, G6: up a major triad, quick and bright.
    return Notes("GateGood", 0.45, {{0.0, 1046.5, 0.45}, {0.06, 1318.5, 0.39}, {0.12, 1568.0, 0.33}}, 9.0, 0.0, 0.6f);
}

AudioClip AudioClip::GateBad() {
    AudioClip c = Make("GateBad", 0.35);
    double phase = 0.0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // A low saw that sags a little, with a wobble that makes it rasp.
        phase += (110.0 - 25.0 * t + 6.0 * std::sin(2.0 * kPi * 30.0 * t)) / kSampleRate;
        const double saw = 2.0 * std::fmod(phase, 1.0) - 1.0;
        // Rises over about 3.3 ms, holds full level, then falls over the last 50 ms.
        const double env = std::min(1.0, t * 300.0) * std::min(1.0, (0.35 - t) * 20.0);
        c.samples[i] = static_cast<float>(env * saw);
    }
    Normalize(c.samples, 0.55f);
    return c;
}

AudioClip AudioClip::MergeChord() {
    // G5, B5, D6 struck nearly together, then the octave on top.
    return Notes("MergeChord", 0.6,
                 {{0.0, 784.0, 0.6}, {0.015, 987.8, 0.585}, {0.03, 1174.7, 0.57}, {0.09, 1568.0, 0.51}}, 6.0, 0.0,
                 0.6f);
}

AudioClip AudioClip::HitTick() {
    AudioClip c = Make("HitTick", 0.04);
    Noise rng(11);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // With no attack ramp the tick begins at full level; after 40 ms it is below half a
        // percent.
        const double env = std::exp(-t * 140.0);
        c.samples[i] = static_cast<float>(env * (0.5 * double(rng.Next()) + 0.5 * std::sin(2.0 * kPi * 2400.0 * t)));
    }
    Normalize(c.samples, 0.35f);
    return c;
}

AudioClip AudioClip::Pop() {
    AudioClip c = Make("Pop", 0.14);
    // Counts cycles, as in Shot. The pitch starts at 260 Hz, passes about 1145 Hz after 25 ms and
    // levels off towards 1660 Hz.
    double phase = 0.0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // A quick upward sweep, as a cork leaves a bottle.
        phase += (260.0 + 1400.0 * (1.0 - std::exp(-t * 40.0))) / kSampleRate;
        const double env = std::exp(-t * 30.0) * std::min(1.0, t * 1500.0);
        c.samples[i] = static_cast<float>(env * std::sin(2.0 * kPi * phase));
    }
    Normalize(c.samples, 0.55f);
    return c;
}

AudioClip AudioClip::Crash() {
    AudioClip c = Make("Crash", 0.6);
    Noise rng(5);
    float band = 0.0f, low = 0.0f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const float n = rng.Next();
        // low follows the noise slowly and band is what remains, so the two add back up to n and
        // can be weighted separately.
        low += 0.05f * (n - low);
        band = n - low;  // the bright part of the noise: the crunch
        // Rattles: the noise comes back in a few fading knocks.
        const double knocks = 0.6 + 0.4 * std::pow(std::abs(std::sin(kPi * 14.0 * t)), 4.0);
        const double env = std::exp(-t * 7.0) * std::min(1.0, t * 900.0);
        c.samples[i] = static_cast<float>(
            env * knocks * (0.7 * double(band) + 1.2 * double(low) + 0.3 * std::sin(2.0 * kPi * 70.0 * t)));
    }
    Normalize(c.samples, 0.8f);
    return c;
}

AudioClip AudioClip::Purchase() {
    // A ding (A6) over a lower ring (E6), then a sparkle on top.
    return Notes("Purchase", 0.5, {{0.0, 1318.5, 0.5}, {0.0, 1760.0, 0.5}, {0.1, 2637.0, 0.4}}, 8.0, 0.0, 0.6f);
}

// The run's notes last 0.14 s but start 0.12 s apart, so each overlaps the next by 20 ms and
// leaves no gap.
AudioClip AudioClip::Fanfare() {
    // G4, C5, E5, then G5 held: a reedy rise.
    return Notes(
        "Fanfare", 0.9,
        {{0.0, 392.0, 0.14}, {0.12, 523.3, 0.14}, {0.24, 659.3, 0.14}, {0.36, 784.0, 0.54}, {0.36, 523.3, 0.54}}, 2.5,
        0.5, 0.6f);
}

// The last three entries share a start of 0.39 s and end at 1.2 s: they are the held chord.
AudioClip AudioClip::WinJingle() {
    return Notes("WinJingle", 1.2,
                 {{0.0, 523.3, 0.15},
                  {0.13, 659.3, 0.15},
                  {0.26, 784.0, 0.15},
                  {0.39, 1046.5, 0.81},
                  {0.39, 659.3, 0.81},
                  {0.39, 784.0, 0.81}},
                 2.2, 0.2, 0.65f);
}

AudioClip AudioClip::Fail() {
    AudioClip c = Make("Fail", 0.9);
    double phase = 0.0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // Two notes down (G4 then E4), the second sagging as it fades.
        const double freq = t < 0.3 ? 392.0 : 329.6 * (1.0 - 0.12 * (t - 0.3));
        phase += freq / kSampleRate;
        // u restarts at 0.3 s to give the second note its own attack. The first note fades over
        // its last 10 ms, so the pitch switches at silence and doesn't click.
        const double u = t < 0.3 ? t : t - 0.3;
        const double env = std::exp(-u * (t < 0.3 ? 4.0 : 3.0)) * std::min(1.0, u * 600.0) *
                           (t < 0.3 ? std::min(1.0, (0.3 - t) * 100.0) : 1.0);
        // Folds the phase into a triangle wave: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
        const double tri = 2.0 * std::abs(2.0 * std::fmod(phase, 1.0) - 1.0) - 1.0;
        c.samples[i] = static_cast<float>(env * tri);
    }
    Normalize(c.samples, 0.6f);
    return c;
}

AudioClip AudioClip::BigBoom() {
    AudioClip c = Explosion(9);
    AudioClip out = Make("BigBoom", 1.6);
    // The explosion played at two thirds the speed, over a long sub thump.
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // Output sample 4 falls at 2.67 in the source, so it blends a third of sample 2 with two
        // thirds of sample 3. The 0.9 s source lasts 1.35 s this way; after that a and b are 0 and
        // the thump is left alone.
        const double src = double(i) * 2.0 / 3.0;
        const std::size_t k = static_cast<std::size_t>(src);
        const float a = k < c.samples.size() ? c.samples[k] : 0.0f;
        const float b = k + 1 < c.samples.size() ? c.samples[k + 1] : 0.0f;
        // The phase 40t - 10t² has slope 40 - 20t, so the thump sinks from 40 Hz to 8 Hz over the
        // 1.6 s.
        const double thump = std::sin(2.0 * kPi * (40.0 * t - 10.0 * t * t)) * std::exp(-t * 2.5);
        out.samples[i] =
            static_cast<float>(double(a) + double(b - a) * (src - double(k)) + 0.6 * thump * std::min(1.0, t * 300.0));
    }
    Normalize(out.samples, 0.9f);
    return out;
}

bool AudioClip::Named(const std::string& name, AudioClip& out) {
    using Maker = AudioClip (*)();
    // EngineHum, Shot, Explosion and CoinChime are not in this table, so their names return false.
    // Explosion takes a seed and would not fit Maker.
    static const std::pair<const char*, Maker> kClips[] = {
        {"GateGood", &GateGood}, {"GateBad", &GateBad}, {"MergeChord", &MergeChord},
        {"HitTick", &HitTick},   {"Pop", &Pop},         {"Crash", &Crash},
        {"Purchase", &Purchase}, {"Fanfare", &Fanfare}, {"WinJingle", &WinJingle},
        {"Fail", &Fail},         {"BigBoom", &BigBoom},
    };
    for (const auto& [n, make] : kClips)
        if (name == n) {
            // Synthesises the clip anew on each call, so keep the result if it is needed often.
            // When no name matches, out stays as it was.
            out = make();
            return true;
        }
    return false;
}

}  // namespace engine
