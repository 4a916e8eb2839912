/*
 * Checks the synthesized clips by looking at their samples rather than at a stored recording. One
 * parameterized test runs the same checks on four clips: repeatable, loud enough, in range and of
 * the right length. The tests after it cover what differs between them: a seamless loop for the
 * hum, a fading tail for the one-shots and a seed that matters for the explosion.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

namespace engine {
namespace {

struct ClipCase {
    const char* name;
    std::function<AudioClip()> make;
    double seconds;
};
// GoogleTest finds this through the argument's namespace and prints the clip's name instead of raw
// bytes when a case fails.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipSynthesisTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipSynthesisTest, IsDeterministicAudibleAndInRange) {
    // Made twice so the comparison below catches state or randomness carried from one call to the
    // next.
    const AudioClip a = GetParam().make(), b = GetParam().make();
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.name, GetParam().name);
    EXPECT_NEAR(a.Duration(), GetParam().seconds, 1e-3);
    EXPECT_GT(a.Rms(), 0.05f);
    EXPECT_LE(a.Peak(), 1.0f);
    EXPECT_TRUE(std::all_of(a.samples.begin(), a.samples.end(), [](float v) { return std::isfinite(v); }));
}

// The last argument names each case after its clip; such names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Clips, ClipSynthesisTest,
                         ::testing::Values(ClipCase{"EngineHum", [] { return AudioClip::EngineHum(); }, 1.0},
                                           ClipCase{"Shot", [] { return AudioClip::Shot(); }, 0.12},
                                           ClipCase{"Explosion", [] { return AudioClip::Explosion(); }, 0.9},
                                           ClipCase{"CoinChime", [] { return AudioClip::CoinChime(); }, 0.35}),
                         [](const auto& info) { return std::string(info.param.name); });

// The biggest jump between neighbouring samples; 0 for fewer than two.
float LargestStep(const std::vector<float>& s) {
    float m = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}

TEST(AudioClipTest, EngineHumLoopsWithoutAClick) {
    const AudioClip hum = AudioClip::EngineHum();
    // When looping, the last sample is followed by the first, so that jump must be no larger than
    // one already heard inside the clip.
    const float seam = std::abs(hum.samples.front() - hum.samples.back());
    EXPECT_LE(seam, LargestStep(hum.samples));
}

TEST(AudioClipTest, OneShotsFadeOutToSilence) {
    for (const AudioClip& c : {AudioClip::Shot(), AudioClip::Explosion(), AudioClip::CoinChime()}) {
        const std::size_t n = c.samples.size();
        float tail = 0.0f, head = 0.0f;
        for (std::size_t i = 0; i < n / 10; ++i) {
            head = std::max(head, std::abs(c.samples[i]));
            tail = std::max(tail, std::abs(c.samples[n - 1 - i]));
        }
        // Compares the loudest sample of the last tenth with that of the first tenth. Being
        // strict, it also fails for a clip that is silent throughout.
        EXPECT_LT(tail, head * 0.25f) << c.name;
    }
}

TEST(AudioClipTest, ExplosionSeedsSoundDifferent) {
    EXPECT_NE(AudioClip::Explosion(1).samples, AudioClip::Explosion(2).samples);
}

}  // namespace
}  // namespace engine
