/*
 * Turns play requests that name a clip by string into voices on an AudioDevice. Play resolves the
 * name through FindClip, which caches what it synthesises, then files the result under an id of
 * this class's own in either the one-shot table or the loop table; later calls look the id up in
 * those tables. A loop entry can exist without a device voice, and Stop hands a freed voice to the
 * oldest quiet loop of the same clip through Promote.
 */
#include "engine/audio/audio_output_device.h"

#include <cctype>
#include <initializer_list>

#include "engine/core/log.h"

namespace engine {

AudioOutputDevice::AudioOutputDevice(AudioDevice& device) : device_(device) {}

AudioOutputDevice::~AudioOutputDevice() {
    // Unhooked first, so the world falls back to its silent output before the voices are stopped;
    // another output that has since become current is left in place.
    if (&AudioOutput::Current() == this) AudioOutput::SetCurrent(nullptr);
    for (auto& [id, loop] : loops_)
        if (loop.deviceVoice) device_.StopVoice(loop.deviceVoice);
    for (auto& [id, voice] : oneShots_) device_.StopVoice(voice);
}

void AudioOutputDevice::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip || clip->name.empty()) return;
    // std::move is only a cast here, so clip->name is still readable for the key; the pointer is
    // emptied by the assignment itself.
    clips_[clip->name] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioOutputDevice::FindClip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Groups are tried in order and the first match wins: unless Named knows it, "GunBlast"
    // becomes "gunblast", which holds both "gun" and "blast", and gets the shot.
    auto says = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (lower.find(w) != std::string::npos) return true;
        return false;
    };
    AudioClip made;
    if (AudioClip::Named(name, made)) {
        // The game's own moments, by their exact names.
    } else if (says({"engine", "hum", "rotor"})) {
        made = AudioClip::EngineHum();
    } else if (says({"shot", "shoot", "fire", "gun"})) {
        made = AudioClip::Shot();
    } else if (says({"explo", "boom", "blast"})) {
        made = AudioClip::Explosion();
    } else if (says({"coin", "money", "cash", "chime"})) {
        made = AudioClip::CoinChime();
    } else {
        // Looking the name up inserts false, so the first miss warns and later ones stay quiet.
        // The miss is not stored in clips_, so a clip added later under this name is still found.
        if (!warned_[name])
            Log::Warning("Audio: no clip named '" + name +
                         "'; name it after what it is (engine, shot, explosion, coin) or add the clip");
        warned_[name] = true;
        return nullptr;
    }
    made.name = name;
    auto clip = std::make_shared<const AudioClip>(std::move(made));
    clips_[name] = clip;
    return clip;
}

int AudioOutputDevice::AudibleLoopCount() const {
    int n = 0;
    for (const auto& [id, loop] : loops_)
        if (loop.deviceVoice) ++n;
    return n;
}

AudioVoice AudioOutputDevice::Play(const AudioPlayRequest& request) {
    std::shared_ptr<const AudioClip> clip = FindClip(request.clip);
    if (!clip) return 0;
    const AudioVoice id = next_++;
    if (!request.loop) {
        // Forget one-shots that have finished now and then, so the table stays small.
        if (oneShots_.size() > 64)
            std::erase_if(oneShots_, [&](const auto& e) { return !device_.IsPlaying(e.second); });
        const VoiceId v = device_.PlayClip(clip, request.volume);
        if (!v) return 0;
        oneShots_[id] = v;
        return id;
    }
    // With a limit of 3, a fourth loop of one clip counts 3 audible and is stored with deviceVoice
    // 0. Loops match by requested name, so "EngineHum" and "CopterEngine" each have their own 3.
    int audible = 0;
    for (const auto& [other, loop] : loops_)
        if (loop.deviceVoice && loop.clip == request.clip) ++audible;
    Loop loop{request.clip, request.volume, request.pitch, 0, ++order_};
    if (audible < kAudibleLoopsPerClip) loop.deviceVoice = device_.PlayLoop(clip, request.volume, request.pitch);
    loops_[id] = loop;
    return id;
}

void AudioOutputDevice::Promote(const std::string& clipName) {
    Loop* oldest = nullptr;
    for (auto& [id, loop] : loops_)
        if (!loop.deviceVoice && loop.clip == clipName && (!oldest || loop.order < oldest->order)) oldest = &loop;
    if (!oldest) return;
    if (auto clip = FindClip(clipName)) oldest->deviceVoice = device_.PlayLoop(clip, oldest->volume, oldest->pitch);
}

void AudioOutputDevice::Stop(AudioVoice voice) {
    if (auto it = oneShots_.find(voice); it != oneShots_.end()) {
        device_.StopVoice(it->second);
        oneShots_.erase(it);
        return;
    }
    auto it = loops_.find(voice);
    if (it == loops_.end()) return;
    const bool wasAudible = it->second.deviceVoice != 0;
    // Copied because erasing the entry destroys its string, which Promote still needs.
    const std::string clip = it->second.clip;
    if (wasAudible) device_.StopVoice(it->second.deviceVoice);
    loops_.erase(it);
    if (wasAudible) Promote(clip);
}

bool AudioOutputDevice::IsPlaying(AudioVoice voice) const {
    if (loops_.count(voice)) return true;
    auto it = oneShots_.find(voice);
    return it != oneShots_.end() && device_.IsPlaying(it->second);
}

void AudioOutputDevice::SetVolume(AudioVoice voice, float volume) {
    if (auto it = loops_.find(voice); it != loops_.end()) {
        // Stored even while the loop is quiet, so Promote starts it at the latest volume.
        it->second.volume = volume;
        if (it->second.deviceVoice) device_.SetVoiceVolume(it->second.deviceVoice, volume);
    } else if (auto s = oneShots_.find(voice); s != oneShots_.end()) {
        device_.SetVoiceVolume(s->second, volume);
    }
}

void AudioOutputDevice::SetPitch(AudioVoice voice, float pitch) {
    if (auto it = loops_.find(voice); it != loops_.end()) {
        it->second.pitch = pitch;
        if (it->second.deviceVoice) device_.SetVoicePitch(it->second.deviceVoice, pitch);
    } else if (auto s = oneShots_.find(voice); s != oneShots_.end()) {
        device_.SetVoicePitch(s->second, pitch);
    }
}

}  // namespace engine
