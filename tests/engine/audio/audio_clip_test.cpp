/*
 * Checks the sounds that AudioClip makes in code. One parameterised suite runs the same tests of
 * repeatability, name, length, loudness and finite samples over fifteen clips, and single tests
 * cover lookup by name, looping, fading out and seeds. Clips are made anew inside each test, so
 * the tests share no state and can run in any order.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Holds a function instead of a finished clip, so that one row can make its clip twice and compare
// the two.
struct ClipCase {
    const char* name;
    std::function<AudioClip()> make;
    double seconds;
};
// GoogleTest finds this through the namespace of ClipCase, so it must stay beside it; a failure
// then shows the clip's name instead of raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipSynthesisTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipSynthesisTest, IsDeterministicAudibleAndInRange) {
    // Two separate builds are compared sample by sample, so unseeded noise or state carried over
    // from one build to the next would show.
    const AudioClip a = GetParam().make(), b = GetParam().make();
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.name, GetParam().name);
    EXPECT_NEAR(a.Duration(), GetParam().seconds, 1e-3);
    // The floor catches a clip that is nearly silent, and the peak limit one that would be cut off
    // at full scale.
    EXPECT_GT(a.Rms(), 0.05f);
    EXPECT_LE(a.Peak(), 1.0f);
    // Tested on each sample, because a maximum found by comparing can step over a NaN.
    EXPECT_TRUE(std::all_of(a.samples.begin(), a.samples.end(), [](float v) { return std::isfinite(v); }));
}

// The last argument names the tests after their clips; GoogleTest needs such names to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Clips, ClipSynthesisTest,
                         ::testing::Values(ClipCase{"EngineHum", [] { return AudioClip::EngineHum(); }, 1.0},
                                           ClipCase{"Shot", [] { return AudioClip::Shot(); }, 0.12},
                                           ClipCase{"Explosion", [] { return AudioClip::Explosion(); }, 0.9},
                                           ClipCase{"CoinChime", [] { return AudioClip::CoinChime(); }, 0.35},
                                           ClipCase{"GateGood", [] { return AudioClip::GateGood(); }, 0.45},
                                           ClipCase{"GateBad", [] { return AudioClip::GateBad(); }, 0.35},
                                           ClipCase{"MergeChord", [] { return AudioClip::MergeChord(); }, 0.6},
                                           ClipCase{"HitTick", [] { return AudioClip::HitTick(); }, 0.04},
                                           ClipCase{"Pop", [] { return AudioClip::Pop(); }, 0.14},
                                           ClipCase{"Crash", [] { return AudioClip::Crash(); }, 0.6},
                                           ClipCase{"Purchase", [] { return AudioClip::Purchase(); }, 0.5},
                                           ClipCase{"Fanfare", [] { return AudioClip::Fanfare(); }, 0.9},
                                           ClipCase{"WinJingle", [] { return AudioClip::WinJingle(); }, 1.2},
                                           ClipCase{"Fail", [] { return AudioClip::Fail(); }, 0.9},
                                           ClipCase{"BigBoom", [] { return AudioClip::BigBoom(); }, 1.6}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(NamedClips, EachMomentHasASoundOfItsOwnFoundByItsExactName) {
    const char* names[] = {"GateGood", "GateBad", "MergeChord", "HitTick", "Pop",    "Crash",
                           "Purchase", "Fanfare", "WinJingle",  "Fail",    "BigBoom"};
    std::vector<AudioClip> made;
    for (const char* n : names) {
        AudioClip c;
        ASSERT_TRUE(AudioClip::Named(n, c)) << n;
        EXPECT_EQ(c.name, n);
        // Compared with the clips made so far and stored afterwards, or a clip would meet itself.
        // Eleven names give 55 pairs.
        for (const AudioClip& other : made) EXPECT_NE(c.samples, other.samples) << n << " sounds as " << other.name;
        made.push_back(std::move(c));
    }
    AudioClip none;
    EXPECT_FALSE(AudioClip::Named("pop", none));  // exact names only; the rest goes by what a name says
    // Shot has a maker of its own but is not among the exact names, so this lookup turns it down.
    EXPECT_FALSE(AudioClip::Named("Shot", none));
}

float LargestStep(const std::vector<float>& s) {
    float m = 0.0f;
    // Starts at 1, so an empty or one-sample list gives 0 instead of reading outside it. The
    // samples 0, 0.5, 0.2 give 0.5.
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}

TEST(AudioClipTest, EngineHumLoopsWithoutAClick) {
    const AudioClip hum = AudioClip::EngineHum();
    // A loop goes from the last sample straight to the first. That jump is no click if the sound
    // makes one as large within itself.
    const float seam = std::abs(hum.samples.front() - hum.samples.back());
    EXPECT_LE(seam, LargestStep(hum.samples));
}

TEST(AudioClipTest, OneShotsFadeOutToSilence) {
    for (const AudioClip& c : {AudioClip::Shot(), AudioClip::Explosion(), AudioClip::CoinChime()}) {
        const std::size_t n = c.samples.size();
        float tail = 0.0f, head = 0.0f;
        // Compares the first tenth with the last: of 1000 samples, 0 to 99 against 999 down to
        // 900.
        for (std::size_t i = 0; i < n / 10; ++i) {
            head = std::max(head, std::abs(c.samples[i]));
            tail = std::max(tail, std::abs(c.samples[n - 1 - i]));
        }
        EXPECT_LT(tail, head * 0.25f) << c.name;
    }
}

TEST(AudioClipTest, ExplosionSeedsSoundDifferent) {
    EXPECT_NE(AudioClip::Explosion(1).samples, AudioClip::Explosion(2).samples);
}

}  // namespace
}  // namespace engine
