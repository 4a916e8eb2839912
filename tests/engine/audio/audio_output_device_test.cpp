// Audio sources playing through the sound device, on a silent device so the
// tests need no sound card: the same calls, nothing heard.
#include "engine/audio/audio_output_device.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio_source/audio_source.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

// The order of the members matters: output is built on device, so device stands before it and, as
// members go in reverse, is still there when output is destroyed.
class AudioOutputDeviceTest : public ::testing::Test {
protected:
    AudioOutputDeviceTest() : device(Silent()), output(device) { output.MakeCurrent(); }
    static AudioDeviceOptions Silent() {
        AudioDeviceOptions o;
        o.forceSilent = true;
        return o;
    }
    AudioSource* Source(const char* clip, bool loop) {
        GameObject* go = w.Create(clip);
        // Off until the clip and the loop flag are set, because switching on starts the sound; the
        // tests never call Play on the source.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        go->SetActive(true);
        return s;
    }
    TestWorld w;
    AudioDevice device;
    AudioOutputDevice output;
};

TEST_F(AudioOutputDeviceTest, SourcesPlayTheBuiltInClipsByName) {
    struct Case {
        const char* name;
        AudioClip sound;
    };
    // Besides plain names the table has longer ones such as CopterEngine and barrel_boom, which
    // are matched by the words in them.
    const Case cases[] = {
        {"EngineHum", AudioClip::EngineHum()}, {"CopterEngine", AudioClip::EngineHum()},
        {"Shot", AudioClip::Shot()},           {"BulletFire", AudioClip::Shot()},
        {"Explosion", AudioClip::Explosion()}, {"barrel_boom", AudioClip::Explosion()},
        {"Coin", AudioClip::CoinChime()},      {"MoneyPickup", AudioClip::CoinChime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = output.FindClip(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples, c.sound.samples) << "the sound its name says";
        EXPECT_EQ(clip->name, c.name);
        // Compares pointers, not samples: the second lookup has to return the same object.
        EXPECT_EQ(output.FindClip(c.name), clip) << "synthesised once";
    }
    auto own = std::make_shared<AudioClip>(AudioClip::Shot());
    // The name has Engine in it, as CopterEngine does, but the clip is a shot, so an added clip
    // must be found ahead of the match by words.
    own->name = "EngineStart";
    output.AddClip(own);
    EXPECT_EQ(output.FindClip("EngineStart"), own) << "an added clip plays as itself";
    AudioSource* hum = Source("EngineHum", true);
    EXPECT_TRUE(hum->IsPlaying()) << "a loop plays until stopped, heard or not";
    EXPECT_EQ(output.LoopCount(), 1);
    AudioSource* shot = Source("Shot", false);
    EXPECT_FALSE(shot->IsPlaying()) << "a one-shot on a silent device is over at once";
    hum->gameObject()->SetActive(false);
    EXPECT_EQ(output.LoopCount(), 0) << "switched off, its sound stops";
}

TEST_F(AudioOutputDeviceTest, AnUnknownClipWarnsOnceAndPlaysNothing) {
    EXPECT_EQ(output.Play({"Kazoo", 1, 1, false}), 0u);
    // Asked once as a one-shot and once as a loop; the two together may warn one time.
    EXPECT_EQ(output.Play({"Kazoo", 1, 1, true}), 0u);
    int warnings = 0;
    for (const auto& line : Log::Captured())
        if (line.level == LogLevel::Warning && line.text.find("no clip named 'Kazoo'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(output.LoopCount(), 0);
}

TEST_F(AudioOutputDeviceTest, ASquadOfHumsSoundsAFewAtATimeAndTheRestTakeOver) {
    std::vector<AudioVoice> hums;
    hums.reserve(10);
    for (int i = 0; i < 10; ++i) hums.push_back(output.Play({"EngineHum", 0.5f, 1.0f + 0.01f * float(i), true}));
    const AudioVoice shotLoop = output.Play({"Shot", 1, 1, true});
    EXPECT_EQ(output.LoopCount(), 11);
    EXPECT_EQ(output.AudibleLoopCount(), AudioOutputDevice::kAudibleLoopsPerClip + 1) << "a cap per clip, not overall";
    // The device holds as many voices as there are audible loops, so a held loop takes none.
    EXPECT_EQ(device.ActiveVoices(), AudioOutputDevice::kAudibleLoopsPerClip + 1);
    // To its owner a held loop is playing like the rest, though it is not heard.
    for (AudioVoice v : hums) EXPECT_TRUE(output.IsPlaying(v));

    // A held hum stopping changes nothing that is heard; an audible one makes way for the oldest held.
    output.Stop(hums[9]);
    EXPECT_EQ(output.AudibleLoopCount(), AudioOutputDevice::kAudibleLoopsPerClip + 1);
    output.Stop(hums[0]);
    EXPECT_FALSE(output.IsPlaying(hums[0]));
    // The total stays level because a held hum takes the place that came free; without that it
    // would be one lower.
    EXPECT_EQ(output.AudibleLoopCount(), AudioOutputDevice::kAudibleLoopsPerClip + 1);
    EXPECT_EQ(device.ActiveVoices(), AudioOutputDevice::kAudibleLoopsPerClip + 1);
    // Two of these have been stopped already, so stopping a voice again must not upset the counts.
    for (AudioVoice v : hums) output.Stop(v);
    output.Stop(shotLoop);
    EXPECT_EQ(output.LoopCount(), 0);
    EXPECT_EQ(device.ActiveVoices(), 0);
}

TEST_F(AudioOutputDeviceTest, GoingAwayHandsTheSourcesBackToTheSilentOutput) {
    {
        // Declared before the output that uses it, so at the end of the block the output goes
        // first, with its loop still running.
        AudioDevice other(Silent());
        AudioOutputDevice temporary(other);
        temporary.MakeCurrent();
        temporary.Play({"EngineHum", 1, 1, true});
        EXPECT_EQ(&AudioOutput::Current(), &temporary);
    }
    // The silent output takes over, not the fixture's output that was current before.
    EXPECT_EQ(&AudioOutput::Current(), &SilentAudioOutput::Instance());
    // Starts a sound after the switch; a current output still pointing at the destroyed one would
    // be used here.
    EXPECT_NO_FATAL_FAILURE(Source("EngineHum", true));
}

}  // namespace
