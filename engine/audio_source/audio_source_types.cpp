/*
 * Ties the AudioSource class to the type name that content writes.
 */
#include "engine/audio_source/audio_source_types.h"

#include "engine/audio_source/audio_source.h"

namespace engine {

void RegisterAudioSourceTypes() { TypeRegistry::RegisterComponent<AudioSource>("AudioSource"); }

}  // namespace engine
