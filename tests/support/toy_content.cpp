/*
 * Registers the toy types with their content rules, and builds a track of straight segments for
 * tests. The builder keeps the control points on the root as a component and returns a shape that
 * turns a distance along the line into a position and rotation.
 */
#include "tests/support/toy_content.h"

#include <cmath>
#include <mutex>

#include "engine/content/content_rules.h"
#include "engine/core/type_registry.h"

namespace toycontent {

void RegisterToyContentTypes() {
    // Several tests may call this in one process, and call_once makes the repeats harmless, even
    // from different threads.
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::RegisterComponent<AllKinds>("AllKinds");
        TypeRegistry::RegisterComponent<Marker>("Marker");
        TypeRegistry::RegisterComponent<Probe>("Probe");
        TypeRegistry::RegisterComponent<Linker>("Linker");
        TypeRegistry::RegisterComponent<Spawner>("Spawner");
        TypeRegistry::RegisterComponent<PolylineTrack>("PolylineTrack");
        RegisterRecordType<Tuning>("Tuning");
        RegisterRecordType<OtherTuning>("OtherTuning");
        ContentRules::For("Spawner")
            .PerLevel("_levels")
            .TargetHas("_levels", "Marker", true)
            .TargetHas("enemy", "Probe")
            .Required("label")
            .Range("rate", 0.1, 10)
            .Range("waves", 1, 5)
            .Range("steps.cost", 0, 100)
            .TargetHas("steps.targets", "Probe");
        ContentRules::For("Tuning").Range("damage", 1, 99).Required("spawn");
    });
}

TrackShape BuildPolylineTrack(GameObject& root, const std::vector<Vec3>& points, bool) {
    root.AddComponent<PolylineTrack>()->points = points;
    std::vector<float> at{0};
    for (size_t i = 1; i < points.size(); ++i) at.push_back(at.back() + glm::length(points[i] - points[i - 1]));
    TrackShape shape;
    shape.length = at.back();
    shape.placeAt = [points, at](float d, Vec2 offset) {
        // Segment i runs from point i - 1 to i, so two points are the minimum. With at = {0, 3,
        // 7}, d = 5 picks i = 2 and lies (5 - 3) / 4 = 0.5 along it; d = 9 stays on the last
        // segment and runs on past its end.
        size_t i = 1;
        while (i + 1 < points.size() && at[i] < d) ++i;
        Vec3 seg = points[i] - points[i - 1];
        float len = at[i] - at[i - 1];
        TrackPlacement p;
        // Normalizing a zero-length segment would divide by zero.
        if (len > 1e-6f && std::isfinite(len)) {
            p.rotation = Rotations::LookRotation(glm::normalize(seg));
            p.position = points[i - 1] + seg * ((d - at[i - 1]) / len);
        } else {
            p.position = points[i - 1];
        }
        // The offset is turned with the piece, so it stays sideways to the track.
        p.position += p.rotation * Vec3(offset.x, offset.y, 0);
        return p;
    };
    return shape;
}

}  // namespace toycontent
