/*
 * Brings the facilities up around the engine the world owns and takes them down again. Register
 * runs from a member initialiser, before the systems are constructed; the constructor body then
 * sets audio, seed, data folder and stores, and the destructor body undoes its part while the
 * members still exist.
 */
#include "engine/world/world.h"

#include "engine/core/random.h"
#include "engine/services/analytics_reporter.h"
#include "engine/setup/engine_types.h"
#include "engine/store/data_folder.h"
#include "engine/store/stores.h"

namespace engine {

bool World::Register() {
    engine_.facilities().Install(this);
    // The type registry is the process's (types are code); registering again changes nothing.
    RegisterEngineTypes();
    // The value exists so that a member initialiser can make the call.
    return true;
}

World::World(const WorldOptions& options) {
    FacilityTable& table = engine_.facilities();
    table.Install(&silentAudio_);
    table.Replace<AudioOutput>(&silentAudio_);
    Random::InitState(options.seed);
    if (!options.dataFolder.empty()) DataFolder::Set(options.dataFolder);
    // Read back rather than copied from the options, so an empty option still leaves the folder in
    // use here.
    dataFolder_ = DataFolder::Get();
    if (options.openStores) OpenStores();
}

World::~World() {
    CloseStores();
    // Objects torn down with the engine find no sound or world that has gone.
    FacilityTable& table = engine_.facilities();
    table.Replace<AudioOutput>(nullptr);
    table.Remove(&silentAudio_);
    table.Remove(this);
}

void World::SetAudioOutput(AudioOutput* output) {
    engine_.facilities().Replace<AudioOutput>(output ? output : &silentAudio_);
    // The new output is told the current mute state at once.
    AudioOutput::Current().ApplyMute(AudioOutput::Muted());
}

void World::OpenStores() {
    if (storesOpen_) return;
    Stores::Open(dataFolder_);
    AnalyticsReporter::SetFolder(dataFolder_);
    storesOpen_ = true;
}

void World::CloseStores() {
    if (!storesOpen_) return;
    AnalyticsReporter::FlushAtExit();
    Stores::Close();
    storesOpen_ = false;
}

void World::ReopenStores() {
    Stores::Close();
    Stores::Open(dataFolder_);
    storesOpen_ = true;
}

}  // namespace engine
