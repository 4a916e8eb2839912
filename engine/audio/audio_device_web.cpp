// The sound output in a browser: Web Audio pulls the same mixer's samples on
// the page's thread (a script processor node), so no lock is needed. Browsers
// only let sound start after a user gesture: the context is created at once and
// resumed at the first touch, click or key; until then voices run silently.
#include "engine/audio/audio_device.h"

#include <emscripten/emscripten.h>

#include "engine/core/log.h"

namespace engine {

// The page runs one thread; the mixer needs no lock.
void AudioDevice::LockMixer() const {}
void AudioDevice::UnlockMixer() const {}

namespace {

AudioDevice* gDevice = nullptr;                      // the device the page's audio callback pulls from
void (*gMix)(void*, unsigned char*, int) = nullptr;  // AudioDevice::Callback

// 0 when the browser has no Web Audio. The node asks for bufferFrames stereo
// frames at a time through copters_audio_mix; the gesture listeners resume the
// context, which browsers create suspended.
// The JavaScript inside EM_JS is not C++: clang-format would break it.
// clang-format off
EM_JS(int, copters_audio_open, (int sampleRate, int bufferFrames), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var ctx;
    try {
        ctx = new Ctx({sampleRate: sampleRate});
    } catch (e) {
        try { ctx = new Ctx(); } catch (e2) { return 0; }
    }
    var node = ctx.createScriptProcessor(bufferFrames, 0, 2);
    var bytes = bufferFrames * 2 * 4;
    var buffer = _malloc(bytes);
    node.onaudioprocess = function(ev) {
        var out = ev.outputBuffer;
        var frames = out.length;
        if (frames > bufferFrames) frames = bufferFrames;
        _copters_audio_mix(buffer, frames);
        var mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + frames * 2);
        var left = out.getChannelData(0);
        var right = out.getChannelData(1);
        for (var i = 0; i < frames; i++) {
            left[i] = mixed[2 * i];
            right[i] = mixed[2 * i + 1];
        }
    };
    node.connect(ctx.destination);
    var resume = function() {
        if (ctx.state !== 'running') ctx.resume();
    };
    ['pointerdown', 'touchstart', 'mousedown', 'keydown'].forEach(function(type) {
        window.addEventListener(type, resume, {capture: true});
    });
    Module.coptersAudio = ctx;
    return ctx.sampleRate | 0;
});
// clang-format on

// clang-format off
EM_JS(void, copters_audio_close, (), {
    if (Module.coptersAudio) {
        Module.coptersAudio.close();
        Module.coptersAudio = null;
    }
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void copters_audio_mix(float* stereo, int frames) {
    if (gDevice && gMix)
        gMix(gDevice, reinterpret_cast<unsigned char*>(stereo), frames * 2 * static_cast<int>(sizeof(float)));
}

AudioDevice::AudioDevice(const AudioDeviceOptions& options) : mixer_(options.sampleRate) {
    if (options.forceSilent) {
        status_ = "silent: asked to be";
        return;
    }
    const int rate = copters_audio_open(mixer_.SampleRate(), options.bufferFrames > 0 ? options.bufferFrames : 1024);
    if (rate == 0) {
        status_ = "silent: this browser has no Web Audio";
        Log::Info("Audio " + status_);
        return;
    }
    if (rate != mixer_.SampleRate())
        Log::Info("Audio: the browser plays at " + std::to_string(rate) + " Hz; clips are pitched to it");
    gDevice = this;
    gMix = &AudioDevice::Callback;
    device_ = 1;
    silent_ = false;
    status_ = "playing through Web Audio";
}

AudioDevice::~AudioDevice() {
    if (gDevice == this) {
        gDevice = nullptr;
        copters_audio_close();
    }
}

}  // namespace engine
