#pragma once
// AudioOutputDevice: the AudioOutput that audio sources play through in the
// game, over the sound device. Clips are named as content names them and
// synthesised on first use, by what the name says: one with "engine", "hum" or
// "rotor" in it ("EngineHum", "CopterEngine") is the engine hum; "shot",
// "shoot", "fire" or "gun" the shot; "explo", "boom" or "blast" the explosion;
// "coin", "money", "cash" or "chime" the coin chime (any case); the game's
// named moments ("GateGood", "Pop", ... see AudioClip::Named) play as
// themselves first. A clip added by
// name plays as itself. Any other name warns once and plays nothing.
//
// A squad has dozens of copters each looping the same hum; summing them all
// would clip and starve the one-shots, so only the first few loops of a clip
// sound and the rest are held as quiet voices that take over when one stops.
// On a silent device every call still works (a one-shot is over at once, a
// loop runs until stopped), so the game behaves the same without sound.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio_source/audio_output.h"

namespace engine {

class AudioOutputDevice final : public AudioOutput {
public:
    static constexpr int kAudibleLoopsPerClip = 3;

    // The device must outlive this output. Call MakeCurrent() to route sources to it.
    explicit AudioOutputDevice(AudioDevice& device);
    ~AudioOutputDevice() override;
    AudioOutputDevice(const AudioOutputDevice&) = delete;
    AudioOutputDevice& operator=(const AudioOutputDevice&) = delete;

    void MakeCurrent() { AudioOutput::SetCurrent(this); }
    void ApplyMute(bool muted) override { device_.SetMasterVolume(muted ? 0.0f : 1.0f); }

    AudioVoice Play(const AudioPlayRequest& request) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetVolume(AudioVoice voice, float volume) override;
    void SetPitch(AudioVoice voice, float pitch) override;

    // Adds or replaces a clip under its name.
    void AddClip(std::shared_ptr<const AudioClip> clip);
    // The clip of that name (synthesising a built-in one); nullptr when unknown.
    std::shared_ptr<const AudioClip> FindClip(const std::string& name);

    // Loops started and not stopped, and how many of them sound.
    int LoopCount() const { return static_cast<int>(loops_.size()); }
    int AudibleLoopCount() const;
    AudioDevice& device() { return device_; }

private:
    struct Loop {
        std::string clip;
        float volume = 1;
        float pitch = 1;
        VoiceId deviceVoice = 0;  // 0: held quiet
        std::uint64_t order = 0;
    };
    void Promote(const std::string& clip);

    AudioDevice& device_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::unordered_map<AudioVoice, Loop> loops_;
    std::unordered_map<AudioVoice, VoiceId> oneShots_;
    std::map<std::string, bool> warned_;
    AudioVoice next_ = 1;
    std::uint64_t order_ = 0;
};

}  // namespace engine
