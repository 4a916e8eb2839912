/*
 * Records where each switched-on trail has been, as timed points kept oldest first. RecordAll
 * takes one clock reading for the whole pass and hands it to Record, which uses the transform
 * cached by OnEnable.
 */
#include "engine/render/scene/trail_renderer.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/scene/scene_list.h"

namespace engine {

void TrailRenderer::OnEnable() {
    transform_ = transform();
    detail::SceneList<TrailRenderer>::Add(this, listSlot_);
    points_.clear();  // switched on somewhere else: no streak back to the old place
}

void TrailRenderer::OnDisable() { detail::SceneList<TrailRenderer>::Remove(this, listSlot_); }

void TrailRenderer::Record(float now) {
    auto expired =
        std::find_if(points_.begin(), points_.end(), [&](const TrailPoint& p) { return now - p.time <= time; });
    // Times only grow towards the back, so everything before the first young point has expired.
    // This runs before the emitting check, so a stopped trail still shrinks away.
    points_.erase(points_.begin(), expired);
    if (!emitting) return;
    Vec3 here = transform_->position();
    // An empty trail takes its first point at once, wherever it is.
    if (points_.empty() || Vectors::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::RecordAll() {
    const float now = Time::time();
    detail::SceneList<TrailRenderer>::ForEachLookingAhead(
        8,
        // Not before its start, as a component's late update would not be.
        [now](TrailRenderer& t) {
            if (t.started()) t.Record(now);
        },
        [](const TrailRenderer& t) {
            // Prefetches are only hints and change no trail, as the look-ahead pass requires.
            __builtin_prefetch(t.transform_);
            __builtin_prefetch(reinterpret_cast<const char*>(t.transform_) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(t.transform_) + 128);
            __builtin_prefetch(t.points_.data());
        });
}

}  // namespace engine
