#pragma once
// Voices over shared clips, mixed to interleaved stereo floats. No platform
// code: the SDL device pulls from it on its thread, tests call Mix directly.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;  // 0 is never a voice

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;

    explicit AudioMixer(int sampleRate = AudioClip::kSampleRate);

    // Starts clip from its beginning. When every voice is busy the oldest
    // one-shot makes way (loops are kept). Null or empty clips give 0.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false, float pitch = 1.0f);
    void Stop(VoiceId voice);
    void StopAll();
    void SetVolume(VoiceId voice, float volume);
    // Playback speed: 2 is an octave up and twice as fast (the engine revs).
    void SetPitch(VoiceId voice, float pitch);
    bool IsPlaying(VoiceId voice) const;
    int ActiveVoices() const { return static_cast<int>(voices_.size()); }
    void SetMasterVolume(float volume) { master_ = volume; }
    float MasterVolume() const { return master_; }
    int SampleRate() const { return sampleRate_; }

    // Overwrites frames * 2 floats (left, right) with the mix, clamped to -1..1;
    // finished one-shots are dropped.
    void Mix(float* stereo, int frames);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double position;  // in clip samples
        float volume;
        float pitch;
        bool loop;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    int sampleRate_;
    float master_ = 1.0f;
    VoiceId nextId_ = 1;
    std::vector<Voice> voices_;  // oldest first
};

}  // namespace engine
