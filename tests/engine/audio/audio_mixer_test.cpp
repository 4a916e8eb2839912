/*
 * Plays short clips with known samples through an AudioMixer and compares the mixed stereo
 * numbers, so a wrong position, volume, speed or voice count shows directly. The fixture gives
 * each test a mixer of its own. MixFrames moves the playing voices forward as it reads them, so
 * the order and size of its calls decide which samples come next.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Sample i holds 0.01 * (i + 1), so an output value tells which sample was read: 0.05 is the
// fifth.
std::shared_ptr<const AudioClip> Ramp(int length, int sampleRate = AudioClip::kSampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->name = "ramp";
    c->sampleRate = sampleRate;
    for (int i = 0; i < length; ++i) c->samples.push_back(0.01f * static_cast<float>(i + 1));
    return c;
}

class AudioMixerTest : public ::testing::Test {
protected:
    std::vector<float> MixFrames(int frames) {
        // Two floats a frame, filled with 99 so that a frame the mixer leaves unwritten cannot
        // pass for silence.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
        mixer.Mix(out.data(), frames);
        return out;
    }
    AudioMixer mixer;
};

TEST_F(AudioMixerTest, OneShotPlaysFromItsStartAtItsVolumeThenEnds) {
    VoiceId v = mixer.Play(Ramp(10), 0.5f);
    ASSERT_NE(v, 0u);
    std::vector<float> out = MixFrames(16);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(out[i * 2], 0.005f * static_cast<float>(i + 1)) << i;
        // Left and right lie side by side, and a clip of one channel sounds the same in both.
        EXPECT_FLOAT_EQ(out[i * 2 + 1], out[i * 2]);
    }
    for (std::size_t i = 10; i < 16; ++i) EXPECT_EQ(out[i * 2], 0.0f);  // silence after, not stale buffer
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(AudioMixerTest, PlayingAgainRestartsFromTheBeginningAlongsideTheFirst) {
    auto clip = Ramp(8);
    mixer.Play(clip);
    MixFrames(4);
    mixer.Play(clip);
    std::vector<float> out = MixFrames(1);
    EXPECT_FLOAT_EQ(out[0], 0.05f + 0.01f);  // fifth sample of the first plus the first of the second
}

TEST_F(AudioMixerTest, LoopWrapsAndRunsUntilStopped) {
    VoiceId v = mixer.Play(Ramp(4), 1.0f, true);
    // Ten frames over four samples wrap twice and end on the second sample.
    std::vector<float> out = MixFrames(10);
    const float expected[] = {0.01f, 0.02f, 0.03f, 0.04f, 0.01f, 0.02f, 0.03f, 0.04f, 0.01f, 0.02f};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[i * 2], expected[i]) << i;
    EXPECT_TRUE(mixer.IsPlaying(v));
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(MixFrames(2)[0], 0.0f);
}

TEST_F(AudioMixerTest, PitchAndClipRateChangeTheSpeed) {
    VoiceId fast = mixer.Play(Ramp(10), 1.0f, false, 2.0f);
    // At pitch 2 five frames use up all ten samples, so the voice has ended by itself.
    std::vector<float> out = MixFrames(5);
    EXPECT_FLOAT_EQ(out[2], 0.03f);  // frame 1 reads sample 2
    EXPECT_FALSE(mixer.IsPlaying(fast));

    // A clip recorded at half the output rate plays each sample for two frames (interpolated).
    mixer.Play(Ramp(4, AudioClip::kSampleRate / 2));
    out = MixFrames(3);
    EXPECT_FLOAT_EQ(out[0], 0.01f);
    EXPECT_FLOAT_EQ(out[2], 0.015f);
    EXPECT_FLOAT_EQ(out[4], 0.02f);
}

TEST_F(AudioMixerTest, MasterVolumeScalesAndTheSumIsClamped) {
    auto loud = std::make_shared<AudioClip>();
    loud->samples.assign(4, 0.8f);
    mixer.Play(loud);
    mixer.Play(loud);
    // 0.8 + 0.8 is 1.6, cut to 1.
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 1.0f);
    mixer.SetMasterVolume(0.25f);
    // 1.6 * 0.25 gives 0.4, so the volume is applied before the limit; the other way round this
    // would be 0.25.
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 0.4f);
}

TEST_F(AudioMixerTest, FullMixerDropsTheOldestOneShotButKeepsLoops) {
    // Started first, so it is the oldest voice of all and would go if age alone decided.
    VoiceId loop = mixer.Play(Ramp(4), 1.0f, true);
    VoiceId first = mixer.Play(Ramp(100));
    // Counts from 2 because two voices already play; the mixer is then exactly full.
    for (int i = 2; i < AudioMixer::kMaxVoices; ++i) mixer.Play(Ramp(100));
    EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kMaxVoices);
    VoiceId latest = mixer.Play(Ramp(100));
    EXPECT_NE(latest, 0u);
    EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(latest));
}

TEST_F(AudioMixerTest, EmptyClipsAreRefused) {
    // 0 is the id for a sound that was not started.
    EXPECT_EQ(mixer.Play(nullptr), 0u);
    EXPECT_EQ(mixer.Play(std::make_shared<AudioClip>()), 0u);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

}  // namespace
}  // namespace engine
