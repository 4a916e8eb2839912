/*
 * Picks which output the running world's sounds go to and provides the silent one used when no
 * other is set. The mute flag lives in engine state, not in an output, so SetCurrent can apply it
 * to whichever output takes over.
 */
#include "engine/audio_source/audio_output.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {
AudioOutput& AudioOutput::Current() {
    if (AudioOutput* out = Engine::Find<AudioOutput>()) return *out;
    return SilentAudioOutput::Instance();
}

namespace {
struct AudioMuteState {
    bool muted = false;
};
}  // namespace

void AudioOutput::SetMuted(bool muted) {
    Engine::State<AudioMuteState>().muted = muted;
    Current().ApplyMute(muted);
}

bool AudioOutput::Muted() { return Engine::State<AudioMuteState>().muted; }

void AudioOutput::SetCurrent(AudioOutput* output) {
    Engine* e = Engine::Current();
    if (!e) return;
    e->facilities().Replace<AudioOutput>(output ? output : e->facilities().Find<SilentAudioOutput>());
    Current().ApplyMute(Muted());
}

SilentAudioOutput& SilentAudioOutput::Instance() {
    if (SilentAudioOutput* world = Engine::Find<SilentAudioOutput>()) return *world;
    static auto* silent = new SilentAudioOutput();  // kept to the end: sources may stop sounds at exit
    return *silent;
}

AudioVoice SilentAudioOutput::Play(const AudioPlayRequest& request) {
    // At 4096 entries the oldest 2048 go at once, so once full the shifting cost falls on one call
    // in 2048 rather than on each.
    if (requests_.size() >= kHistory) requests_.erase(requests_.begin(), requests_.begin() + kHistory / 2);
    requests_.push_back(request);
    AudioVoice v = next_++;
    // The counter wraps past zero, which is never a voice.
    if (next_ == 0) next_ = 1;
    if (request.loop) loops_.push_back(v);
    return v;
}

void SilentAudioOutput::Stop(AudioVoice voice) {
    // One-shots never enter loops_, so stopping one changes nothing.
    loops_.erase(std::remove(loops_.begin(), loops_.end(), voice), loops_.end());
}

bool SilentAudioOutput::IsPlaying(AudioVoice voice) const {
    return voice != 0 && std::find(loops_.begin(), loops_.end(), voice) != loops_.end();
}

int SilentAudioOutput::PlayCount(const std::string& clip) const {
    return static_cast<int>(
        std::count_if(requests_.begin(), requests_.end(), [&](const AudioPlayRequest& r) { return r.clip == clip; }));
}

}  // namespace engine
