#pragma once
// AudioSource: plays its clip through the current AudioOutput. Play() always
// starts the clip from its beginning (again, if it was playing). With
// playOnAwake it plays each time its object is switched on; switching off or
// destroying it stops its sound.
#include <string>

#include "engine/audio_source/audio_output.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("mute", mute);
    }

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Another clip over whatever plays, not stopped by Stop().
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1.0f);
    // Change a playing sound too.
    void SetVolume(float v);
    void SetPitch(float p);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float Loudness(float scale = 1.0f) const { return mute ? 0.0f : volume * scale; }
    AudioVoice voice_ = 0;
};

}  // namespace engine
