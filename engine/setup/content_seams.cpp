/*
 * Installs two handlers: one builds a track and returns its length with a function for placing
 * things along it, the other copies a layer table into PhysicsLayers.
 */
#include "engine/setup/content_seams.h"

#include "engine/content/layer_table.h"
#include "engine/content/track_builder.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_layers.h"
#include "engine/spline/spline.h"

namespace engine {

void InstallContentSeams() {
    SetTrackBuilder([](GameObject& root, const std::vector<Vec3>& points, bool closed) {
        // The placement function keeps this pointer, so it may be called only while the root's
        // Spline component exists.
        Spline* spline = &BuildTrack(root, points, closed);
        // The loader places pieces in the root's own space.
        return TrackShape{spline->Length(), [spline](float distance, Vec2 offset) {
                              TrackPose p = spline->LocalPoseAt(distance, offset);
                              return TrackPlacement{p.position, p.rotation};
                          }};
    });
    SetLayerTableHandler([](const LayerTable& table) {
        PhysicsLayers::Reset();
        for (int i = 0; i < LayerTable::kCount; ++i) PhysicsLayers::SetLayerName(i, table.LayerToName(i));
        // Starting b at a visits each pair once, a layer with itself included: 0-0, 0-1, then 1-1
        // for two layers.
        for (int a = 0; a < LayerTable::kCount; ++a)
            for (int b = a; b < LayerTable::kCount; ++b) PhysicsLayers::SetCollision(a, b, table.Collides(a, b));
    });
}

}  // namespace engine
