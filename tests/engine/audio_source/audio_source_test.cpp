/*
 * Checks what an AudioSource asks of the sound output and when. A FakeOutput stands in for the
 * device: it records the requests and keeps a playing flag per voice, which a test can clear to
 * end a clip by hand. The fixture makes it the current output before a test and takes it away
 * afterwards, since that setting is shared by the whole process. The test of the silent output
 * works without the fake.
 */
#include "engine/audio_source/audio_source.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/audio_source/audio_source_types.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

// A device that plays every clip until told it has finished.
class FakeOutput final : public AudioOutput {
public:
    // The request as it stands now: SetVolume and SetPitch change it in place, so a test reads the
    // latest values.
    struct Voice {
        AudioPlayRequest request;
        bool playing = true;
    };
    AudioVoice Play(const AudioPlayRequest& r) override {
        // Raised before use, so the first voice is 1 and the tests can name voices in the order
        // they were played. A last of 0 means nothing was played.
        voices[++last] = {r, true};
        return last;
    }
    void Stop(AudioVoice v) override {
        // Looks before indexing, because operator[] on a map would add a voice for an unknown id.
        if (voices.count(v)) voices[v].playing = false;
        ++stops;
    }
    bool IsPlaying(AudioVoice v) const override {
        auto it = voices.find(v);
        return it != voices.end() && it->second.playing;
    }
    void SetVolume(AudioVoice v, float volume) override { voices[v].request.volume = volume; }
    void SetPitch(AudioVoice v, float pitch) override { voices[v].request.pitch = pitch; }
    void ApplyMute(bool m) override { muted = m; }
    bool muted = false;
    int Playing() const {
        int n = 0;
        // A bool adds as 0 or 1, so this counts the voices still playing.
        for (const auto& [id, v] : voices) n += v.playing;
        return n;
    }
    std::map<AudioVoice, Voice> voices;
    AudioVoice last = 0;
    int stops = 0;
};

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioSourceTypes();
        AudioOutput::SetCurrent(&out);
    }
    // out is declared after w and so destroyed before it; the shared pointer has to be cleared
    // here, while out still exists.
    void TearDown() override { AudioOutput::SetCurrent(nullptr); }
    AudioSource* EngineSound(bool playOnAwake) {
        GameObject* go = w.Create("copter");
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = "engine";
        s->volume = 0.5f;
        // Set while the object is off, because switching it on is what starts a sound with this
        // flag.
        s->playOnAwake = playOnAwake;
        go->SetActive(true);
        return s;
    }
    TestWorld w;
    FakeOutput out;
};

TEST_F(AudioSourceTest, PlayStartsTheClipFromItsBeginningEveryTime) {
    AudioSource* s = EngineSound(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    ASSERT_EQ(out.last, 1u);
    EXPECT_EQ(out.voices[1].request.clip, "engine");
    EXPECT_EQ(out.voices[1].request.volume, 0.5f);
    EXPECT_TRUE(s->IsPlaying());
    s->Play();  // again while playing: the old voice stops, a new one starts
    EXPECT_EQ(out.last, 2u);
    EXPECT_EQ(out.Playing(), 1);
    // Ended from the output's side, so the source has to ask the output instead of trusting a flag
    // of its own.
    out.voices[2].playing = false;  // the clip ran out
    EXPECT_FALSE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlaysOnEachSwitchOnAndStopsWhenSwitchedOffOrDestroyed) {
    AudioSource* s = EngineSound(true);
    EXPECT_TRUE(s->IsPlaying());
    s->gameObject()->SetActive(false);
    EXPECT_EQ(out.Playing(), 0);
    s->gameObject()->SetActive(true);
    // Switching on again starts a second voice; the first one is not resumed.
    EXPECT_EQ(out.last, 2u);
    EXPECT_TRUE(s->IsPlaying());
    Destroy(s->gameObject());
    // Stepped before the check, so that the destruction has taken effect.
    w.Step();
    EXPECT_EQ(out.Playing(), 0);
}

TEST_F(AudioSourceTest, VolumePitchMuteAndOneShots) {
    AudioSource* s = EngineSound(false);
    s->loop = true;
    s->Play();
    EXPECT_TRUE(out.voices[1].request.loop);
    // Changes made during play must reach the voice that is already sounding.
    s->SetVolume(0.2f);
    s->SetPitch(1.5f);
    EXPECT_EQ(out.voices[1].request.volume, 0.2f);
    EXPECT_EQ(out.voices[1].request.pitch, 1.5f);
    s->mute = true;
    s->PlayOneShot("bang", 0.5f);
    EXPECT_EQ(out.voices[2].request.clip, "bang");
    // Muted, the one-shot is still sent, but with volume 0 in place of 0.5.
    EXPECT_EQ(out.voices[2].request.volume, 0.0f);
    s->Stop();
    EXPECT_TRUE(out.IsPlaying(2));  // a one-shot is not the source's sound
    EXPECT_FALSE(out.IsPlaying(1));
}

TEST_F(AudioSourceTest, WithoutAClipPlayTellsWhatToFix) {
    auto* s = w.Create("mute")->AddComponent<AudioSource>();
    s->Play();
    // Still 0: the request never reached the output.
    EXPECT_EQ(out.last, 0u);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "AudioSource on 'mute': Play with no clip; give it a clip name"));
}

TEST(SilentOutput, CountsWhatWasAskedAndOnlyLoopsKeepPlaying) {
    RegisterAudioSourceTypes();
    TestWorld w;
    AudioOutput::SetCurrent(nullptr);
    SilentAudioOutput& silent = SilentAudioOutput::Instance();
    EXPECT_EQ(&AudioOutput::Current(), &silent);
    // The silent output is one object for the whole process, so counts from earlier tests are
    // cleared first.
    silent.ClearRequests();
    auto* s = w.Create("copter")->AddComponent<AudioSource>();
    s->clip = "rotor";
    s->Play();
    s->Play();
    EXPECT_EQ(silent.PlayCount("rotor"), 2);
    EXPECT_FALSE(s->IsPlaying());  // nothing to hear: over at once
    s->loop = true;
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, SoundOffReachesTheOutputAndOnesMadeCurrentLater) {
    AudioOutput::SetMuted(true);
    EXPECT_TRUE(out.muted);
    FakeOutput later;
    AudioOutput::SetCurrent(&later);
    EXPECT_TRUE(later.muted);
    AudioOutput::SetMuted(false);
    EXPECT_FALSE(later.muted);
    EXPECT_TRUE(out.muted);  // no longer current: its owner decides
    // Puts the fixture's output back before later goes out of scope. It also hands on the present
    // setting, so out loses the mute it had kept.
    AudioOutput::SetCurrent(&out);
    EXPECT_FALSE(out.muted);
}

}  // namespace
