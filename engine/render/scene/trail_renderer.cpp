/*
 * Ages and extends a trail in LateUpdate: expired points leave the front, then the current
 * position joins the back.
 */
#include "engine/render/scene/trail_renderer.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/scene/scene_list.h"

namespace engine {

void TrailRenderer::OnEnable() {
    detail::SceneList<TrailRenderer>::Add(this, listSlot_);
    points_.clear();  // switched on somewhere else: no streak back to the old place
}

void TrailRenderer::OnDisable() { detail::SceneList<TrailRenderer>::Remove(this, listSlot_); }

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    // Points are appended as time passes, so the first one young enough ends the expired run: at
    // now 2.0 and time 0.5, 1.4 goes and 1.6 stays.
    auto expired = std::find_if(points_.begin(), points_.end(),
                                [&](const TrailPoint& p) { return now - p.time <= time; });
    points_.erase(points_.begin(), expired);
    if (!emitting) return;
    Vec3 here = transform()->position();
    if (points_.empty() || Vectors::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace engine
