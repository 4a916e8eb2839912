#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

// The mixer is shared with SDL's audio thread; every change holds its lock.
class AudioDevice::Lock {
public:
    explicit Lock(const AudioDevice& d) : device_(d.device_) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

AudioDevice::AudioDevice(const AudioDeviceOptions& options) : mixer_(options.sampleRate) {
    if (options.forceSilent) {
        status_ = "silent: asked to be";
        return;
    }
    const char* wanted = SDL_getenv("SDL_AUDIODRIVER");
    if (wanted && std::strcmp(wanted, "dummy") == 0) {
        status_ = "silent: SDL_AUDIODRIVER=dummy";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        status_ = std::string("silent: no audio driver (") + SDL_GetError() + ")";
        Log::Info("Audio " + status_);
        return;
    }
    subsystemUp_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(options.bufferFrames > 0 ? options.bufferFrames : 512);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        status_ = std::string("silent: cannot open an audio device (") + SDL_GetError() + ")";
        Log::Info("Audio " + status_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp_ = false;
        return;
    }
    silent_ = false;
    const char* driver = SDL_GetCurrentAudioDriver();
    status_ = std::string("playing through ") + (driver ? driver : "?");
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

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
