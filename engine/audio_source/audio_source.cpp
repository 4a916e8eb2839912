/*
 * Drives one tracked voice, voice_, on whichever output is current at the time of the call.
 * Enabling may start it; disabling and destroying both stop it, and the second stop does nothing
 * because voice_ is 0 by then.
 */
#include "engine/audio_source/audio_source.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void AudioSource::Play() {
    AudioOutput& out = AudioOutput::Current();
    // Stopped before voice_ is overwritten; a loop whose id is lost would run on.
    if (voice_) out.Stop(voice_);
    voice_ = 0;
    if (clip.empty()) {
        Log::Warning("AudioSource on '" + gameObject()->Name() + "': Play with no clip; give it a clip name");
        return;
    }
    voice_ = out.Play({clip, Loudness(), pitch, loop});
}

void AudioSource::Stop() {
    if (voice_) AudioOutput::Current().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ != 0 && AudioOutput::Current().IsPlaying(voice_); }

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    if (oneShotClip.empty()) return;
    // The id is dropped, so later volume and pitch changes do not reach this sound.
    AudioOutput::Current().Play({oneShotClip, Loudness(volumeScale), pitch, false});
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (voice_) AudioOutput::Current().SetVolume(voice_, Loudness());
}

void AudioSource::SetPitch(float p) {
    pitch = p;
    if (voice_) AudioOutput::Current().SetPitch(voice_, pitch);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
