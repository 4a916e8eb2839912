#pragma once
// Registers the audio types for content: AudioSource.
namespace engine {
void RegisterAudioSourceTypes();
}
