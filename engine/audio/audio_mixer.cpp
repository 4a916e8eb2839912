/*
 * Mixes playing voices into interleaved stereo floats. Play adds a voice and returns its id, which
 * the other calls use to find it; Mix advances each voice's position, kept between calls so that
 * successive blocks join up, and drops one-shots that have run out. Nothing here locks, so a
 * caller with an audio thread must guard every call.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Mix divides by this rate, so zero or less falls back to the clips' default.
AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : AudioClip::kSampleRate) {
    voices_.reserve(kMaxVoices);
}

VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, float pitch) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // New voices go to the back and erasing keeps the order, so the first one-shot found is
        // the oldest. Loops are never cut to make room.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices_.end()) return 0;  // all loops: nothing sensible to cut
        voices_.erase(oldest);
    }
    const VoiceId id = nextId_++;
    // Id 0 means that nothing was started, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    // A negative pitch would move the position below 0 and index outside the samples. Pitch 0
    // holds the voice in place.
    voices_.push_back({id, std::move(clip), 0.0, volume, std::max(pitch, 0.0f), loop});
    return id;
}

// The pointer is good only until voices_ next changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

void AudioMixer::Stop(VoiceId voice) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void AudioMixer::StopAll() { voices_.clear(); }

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = volume;
}

void AudioMixer::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = std::max(pitch, 0.0f);
}

bool AudioMixer::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

void AudioMixer::Mix(float* stereo, int frames) {
    if (frames <= 0) return;
    std::fill(stereo, stereo + static_cast<std::size_t>(frames) * 2, 0.0f);
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples;
        const double length = static_cast<double>(s.size());
        // Clip samples per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output moves
        // about 0.919 each frame.
        const double step = static_cast<double>(v.pitch * v.clip->sampleRate / sampleRate_);
        const float gain = v.volume * master_;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop) break;
                // Keeps the overshoot, so 44100.5 in a 44100-sample loop resumes at 0.5 and the
                // loop doesn't drift.
                v.position = std::fmod(v.position, length);
            }
            // Linear interpolation; a loop reads its first sample after its last.
            const auto i = static_cast<std::size_t>(v.position);
            const double frac = v.position - static_cast<double>(i);
            const float a = s[i];
            const float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float value = gain * static_cast<float>(static_cast<double>(a) + static_cast<double>(b - a) * frac);
            const auto at = static_cast<std::size_t>(f) * 2;
            stereo[at] += value;
            stereo[at + 1] += value;
            v.position += step;
        }
    }
    // Done after the loop above, as erasing inside it would invalidate the iteration.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return !v.loop && v.position >= double(v.clip->samples.size());
                                 }),
                  voices_.end());
    // Clamped once all voices are summed: two at 0.8 make 1.6, which is cut to 1.
    for (int i = 0; i < frames * 2; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace engine
