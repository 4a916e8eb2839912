// What the sound output does with its voices, the same on every platform: the
// mixer behind the platform's lock (audio_device.cpp, audio_device_web.cpp).
#include "engine/audio/audio_device.h"

namespace engine {

class AudioDevice::Lock {
public:
    explicit Lock(const AudioDevice& d) : device_(d) { device_.LockMixer(); }
    ~Lock() { device_.UnlockMixer(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    const AudioDevice& device_;
};

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* d = static_cast<AudioDevice*>(self);
    d->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
}

VoiceId AudioDevice::PlayClip(std::shared_ptr<const AudioClip> clip, float volume) {
    if (!clip || clip->samples.empty()) return 0;
    if (silent_) return nextSilentId_++ | 0x80000000u;  // accepted, and already over
    Lock lock(*this);
    return mixer_.Play(std::move(clip), volume, false, 1.0f);
}

VoiceId AudioDevice::PlayLoop(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    // Silent loops are still tracked so stopping and retuning them behave the same.
    Lock lock(*this);
    return mixer_.Play(std::move(clip), volume, true, pitch);
}

void AudioDevice::StopVoice(VoiceId voice) {
    Lock lock(*this);
    mixer_.Stop(voice);
}

void AudioDevice::StopAll() {
    Lock lock(*this);
    mixer_.StopAll();
}

void AudioDevice::SetVoiceVolume(VoiceId voice, float volume) {
    Lock lock(*this);
    mixer_.SetVolume(voice, volume);
}

void AudioDevice::SetVoicePitch(VoiceId voice, float pitch) {
    Lock lock(*this);
    mixer_.SetPitch(voice, pitch);
}

bool AudioDevice::IsPlaying(VoiceId voice) const {
    Lock lock(*this);
    return mixer_.IsPlaying(voice);
}

int AudioDevice::ActiveVoices() const {
    Lock lock(*this);
    return mixer_.ActiveVoices();
}

void AudioDevice::SetMasterVolume(float volume) {
    Lock lock(*this);
    mixer_.SetMasterVolume(volume);
}

}  // namespace engine
