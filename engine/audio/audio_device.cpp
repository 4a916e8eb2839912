/*
 * Opens and closes the sound output through SDL and guards the mixer with SDL's device lock. The
 * constructor starts the audio subsystem, then a device whose callback pulls from mixer_; each
 * early return leaves silent_ true and device_ 0, with the reason in status_. With device_ at 0
 * the lock calls do nothing, as no audio thread exists.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/quiet_standard_error.h"

namespace engine {

// The mixer is shared with SDL's audio thread; every change holds its lock.
void AudioDevice::LockMixer() const {
    if (device_) SDL_LockAudioDevice(device_);
}
void AudioDevice::UnlockMixer() const {
    if (device_) SDL_UnlockAudioDevice(device_);
}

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
    int up = 0;
    {
        QuietStandardError quiet;
        up = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (up != 0) {
        status_ = std::string("silent: no audio driver (") + SDL_GetError() + ")";
        Log::Warning("Audio " + status_);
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
    {
        QuietStandardError quiet;
        // The final 0 allows no changes to the format, so SDL converts where needed and the
        // callback gets the stereo floats it expects.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    }
    if (device_ == 0) {
        status_ = std::string("silent: cannot open an audio device (") + SDL_GetError() + ")";
        Log::Warning("Audio " + status_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp_ = false;
        return;
    }
    silent_ = false;
    const char* driver = SDL_GetCurrentAudioDriver();
    status_ = std::string("playing through ") + (driver ? driver : "?");
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    // Closing the device first ends the callback before mixer_ is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
