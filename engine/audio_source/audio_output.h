#pragma once
// AudioOutput: where audio sources send their sounds. The sound device
// implements it and makes itself the world's output; until then (and in
// headless runs) the world's silent output takes every call, keeps count of
// what was asked for, and plays nothing: a one-shot is over at once, a loop
// runs until stopped.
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

    // Sound off: every output of the running world goes quiet (loops keep
    // their place, so sound comes back where it would be). An output made
    // current later takes the setting on.
    static void SetMuted(bool muted);
    static bool Muted();

    // The running world's output: the one set last, or its silent one.
    static AudioOutput& Current();
    // The running world's output from now on; nullptr goes back to its silent
    // one. The output must outlive its use. Without a running engine it does nothing.
    static void SetCurrent(AudioOutput* output);

    // Silences or restores everything this output plays; SetMuted and
    // SetCurrent call it, so sources need not.
    virtual void ApplyMute(bool muted) {}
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

    // The running world's silent output (what Current() is by default); with no
    // engine running, one kept for the whole process, so sounds stopped at exit land somewhere.
    static SilentAudioOutput& Instance();

private:
    std::vector<AudioPlayRequest> requests_;
    std::vector<AudioVoice> loops_;
    AudioVoice next_ = 1;
};

}  // namespace engine
