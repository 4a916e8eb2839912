#pragma once
// AudioOutput: where audio sources send their sounds. The sound device
// implements it and makes itself current; until then (and in headless runs) a
// silent output takes every call, keeps count of what was asked for, and plays
// nothing: a one-shot is over at once, a loop runs until stopped.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

using AudioVoice = uint32_t;  // 0 is never a voice

struct AudioPlayRequest {
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts the clip from its beginning; 0 when nothing plays.
    virtual AudioVoice Play(const AudioPlayRequest& request) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    virtual void SetPitch(AudioVoice voice, float pitch) = 0;

    // The output in use: the one set last, or the silent one.
    static AudioOutput& Current();
    // nullptr goes back to the silent output. The output must outlive its use.
    static void SetCurrent(AudioOutput* output);
};

class SilentAudioOutput final : public AudioOutput {
public:
    AudioVoice Play(const AudioPlayRequest& request) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetVolume(AudioVoice voice, float volume) override {}
    void SetPitch(AudioVoice voice, float pitch) override {}

    // The latest requests, oldest first; a long silent run keeps at most kHistory of them.
    static constexpr size_t kHistory = 4096;
    const std::vector<AudioPlayRequest>& requests() const { return requests_; }
    int PlayCount(const std::string& clip) const;
    void ClearRequests() { requests_.clear(); }

    // The process's silent output (what Current() is by default).
    static SilentAudioOutput& Instance();

private:
    std::vector<AudioPlayRequest> requests_;
    std::vector<AudioVoice> loops_;
    AudioVoice next_ = 1;
};

}  // namespace engine
