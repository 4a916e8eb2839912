#pragma once
// The sound output. Opening never fails: with no sound card, a failed open or
// SDL_AUDIODRIVER=dummy the device is silent and still accepts every call, so
// headless runs and tests behave like the game with the sound off.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

struct AudioDeviceOptions {
    int sampleRate = AudioClip::kSampleRate;
    int bufferFrames = 512;
    bool forceSilent = false;
};

class AudioDevice {
public:
    explicit AudioDevice(const AudioDeviceOptions& options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsSilent() const { return silent_; }
    // Which driver plays, or why the device is silent.
    const std::string& Status() const { return status_; }

    // One-shot from the clip's start. On a silent device it is over at once.
    VoiceId PlayClip(std::shared_ptr<const AudioClip> clip, float volume = 1.0f);
    // A looping voice (the engine sound) that plays until stopped.
    VoiceId PlayLoop(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, float pitch = 1.0f);
    void StopVoice(VoiceId voice);
    void StopAll();
    void SetVoiceVolume(VoiceId voice, float volume);
    void SetVoicePitch(VoiceId voice, float pitch);
    bool IsPlaying(VoiceId voice) const;
    int ActiveVoices() const;
    void SetMasterVolume(float volume);

private:
    class Lock;
    // The platform's guard of the mixer against its audio thread (none on the web).
    void LockMixer() const;
    void UnlockMixer() const;
    static void Callback(void* self, unsigned char* stream, int bytes);

    AudioMixer mixer_;
    unsigned device_ = 0;  // SDL_AudioDeviceID, 0 when silent
    bool silent_ = true;
    bool subsystemUp_ = false;
    std::string status_;
    VoiceId nextSilentId_ = 1;
};

}  // namespace engine
