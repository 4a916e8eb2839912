/*
 * Runs one sequence of calls on a device that makes no sound, first through SDL's dummy driver and
 * then with silence forced by the options. Ids are still handed out and loops still count as
 * playing, so game code can behave the same with or without sound.
 */
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

// The test runner sets SDL_AUDIODRIVER=dummy, as headless runs do.
TEST(AudioDeviceTest, SilentDeviceAcceptsEveryCall) {
    for (bool force : {false, true}) {
        AudioDeviceOptions options;
        options.forceSilent = force;
        // The driver must be chosen before the device is constructed; the last argument 1 replaces
        // any value already set.
        if (!force) setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioDevice device(options);
        EXPECT_TRUE(device.IsSilent());
        EXPECT_NE(device.Status().find("silent"), std::string::npos) << device.Status();

        auto shot = std::make_shared<const AudioClip>(AudioClip::Shot());
        VoiceId a = device.PlayClip(shot, 0.8f);
        VoiceId b = device.PlayClip(shot, 0.8f);
        EXPECT_NE(a, 0u);
        EXPECT_NE(a, b);
        EXPECT_FALSE(device.IsPlaying(a));  // nothing pulls samples: a one-shot is over at once

        auto hum = std::make_shared<const AudioClip>(AudioClip::EngineHum());
        VoiceId engine = device.PlayLoop(hum, 0.5f);
        EXPECT_TRUE(device.IsPlaying(engine));
        device.SetVoicePitch(engine, 1.5f);
        device.SetVoiceVolume(engine, 0.2f);
        device.SetMasterVolume(0.5f);
        // Only the loop counts: both one-shots ended as soon as they were played.
        EXPECT_EQ(device.ActiveVoices(), 1);
        device.StopVoice(engine);
        EXPECT_FALSE(device.IsPlaying(engine));
        // A missing clip gives 0, the id that no started voice gets.
        EXPECT_EQ(device.PlayClip(nullptr), 0u);
        device.StopAll();
    }
}

}  // namespace
}  // namespace engine
