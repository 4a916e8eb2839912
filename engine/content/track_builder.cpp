/*
 * Stores the track builder in the process-wide library and hands the same one back by reference.
 */
#include "engine/content/track_builder.h"

#include "engine/content/internal/library.h"

namespace engine {

void SetTrackBuilder(TrackBuilder builder) { content::TheLibrary().trackBuilder = std::move(builder); }
const TrackBuilder& GetTrackBuilder() { return content::TheLibrary().trackBuilder; }

}  // namespace engine
