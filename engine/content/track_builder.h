#pragma once
// The seam between layouts and the track module: the content loader hands a
// layout's control points to whoever registered a builder (the spline module in
// the game, a stand-in in tests) and places the layout's pieces with the
// returned evaluator. The loader itself knows nothing about splines.
#include <functional>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class GameObject;

// A place on the track in the layout root's own (local) space, facing along the track.
struct TrackPlacement {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

struct TrackShape {
    float length = 0;
    // offset: sideways (x, to the track's right) and upward (y).
    std::function<TrackPlacement(float distance, Vec2 offset)> placeAt;
};

// Puts the track component on root running through points (in root's local
// space), and returns how to measure and place along it. Root is unrotated at
// its parent's origin, but a layout placed inside another tree may have parents
// that are not at the world's origin: placements are local to root.
using TrackBuilder = std::function<TrackShape(GameObject& root, const std::vector<Vec3>& points, bool closed)>;

// Replaces the builder; an empty function removes it.
void SetTrackBuilder(TrackBuilder builder);
const TrackBuilder& GetTrackBuilder();

}  // namespace engine
