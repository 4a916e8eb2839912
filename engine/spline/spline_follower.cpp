/*
 * Moves an object along a Spline by keeping a fraction of the track's length and turning it into a
 * pose. Update advances the fraction while playing, the setters change it, the track or the
 * offset, and both then call Place, which writes the transform. Place remembers its inputs and
 * result and skips the work while they all still match. On an open track, arriving at the end it
 * travels towards stops play and invokes onEndReached; on a closed one the fraction wraps.
 */
#include "engine/spline/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

void SplineFollower::Awake() {
    percent_ = std::clamp(static_cast<double>(startPercent), 0.0, 1.0);
    if (autoPlay) playing_ = true;
    Place();
}

void SplineFollower::SetSpline(Spline* track) {
    spline = track;
    Place();
}

void SplineFollower::SetPercent(double percent) {
    Spline* s = spline.Get();
    if (s && s->closed()) {
        // Wraps in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        percent = percent - std::floor(percent);
    } else {
        percent = std::clamp(percent, 0.0, 1.0);
    }
    percent_ = percent;
    Place();
}

float SplineFollower::GetDistance() const {
    Spline* s = spline.Get();
    return s ? static_cast<float>(percent_ * static_cast<double>(s->Length())) : 0.0f;
}

void SplineFollower::SetDistance(float distance) {
    Spline* s = spline.Get();
    if (!s) {
        Log::Warning("SplineFollower on '" + gameObject()->Name() +
                     "': SetDistance without a track; assign its spline first");
        return;
    }
    float length = s->Length();
    percent_ = length > 0.0f ? static_cast<double>(s->ClampDistance(distance) / length) : 0.0;
    Place();
}

void SplineFollower::SetOffset(Vec2 o) {
    offset = o;
    Place();
}

bool SplineFollower::SameAsPlaced(const Spline& s, float distance) const {
    const Placed& p = placed_;
    const Transform* t = transform();
    const Transform* parent = t->parent();
    // The id is compared as well as the address, since an address alone could come to belong to
    // another spline.
    if (!p.valid || p.spline != &s || p.splineId != s.Id() || p.revision != s.revision() || p.distance != distance ||
        p.offset != offset || p.direction != direction || p.parent != parent)
        return false;
    // If something else moved this object, the next Place puts it back on the track.
    if (t->localPosition() != p.localPosition || t->localRotation() != p.localRotation) return false;
    if (s.transform()->localToWorldMatrix() != p.splineWorld) return false;
    return !parent || (parent->localToWorldMatrix() == p.parentWorld && parent->rotation() == p.parentRotation);
}

void SplineFollower::Place() {
    Spline* s = spline.Get();
    if (!s) return;
    const float distance = GetDistance();
    if (SameAsPlaced(*s, distance)) return;
    TrackPose pose = s->PoseAt(distance, offset);
    if (direction == FollowDirection::Backward) {
        // Face the way it travels; the offset stays on the track's own right.
        pose.rotation = pose.rotation * Rotations::AngleAxis(180.0f, Vectors::Up);
    }
    Transform* t = transform();
    t->SetPositionAndRotation(pose.position, pose.rotation);
    Placed& p = placed_;
    p.spline = s;
    p.splineId = s->Id();
    p.revision = s->revision();
    p.distance = distance;
    p.offset = offset;
    p.direction = direction;
    p.splineWorld = s->transform()->localToWorldMatrix();
    p.parent = t->parent();
    if (p.parent) {
        p.parentWorld = p.parent->localToWorldMatrix();
        p.parentRotation = p.parent->rotation();
    }
    // Read back from the transform after the write, so later comparisons are against the values it
    // really holds.
    p.localPosition = t->localPosition();
    p.localRotation = t->localRotation();
    p.valid = true;
}

void SplineFollower::Update() {
    Spline* s = spline.Get();
    if (!s) return;
    if (playing_) {
        float length = s->Length();
        double sign = direction == FollowDirection::Forward ? 1.0 : -1.0;
        // Speed over length is the fraction per second: 5 units a second on a track of 100, for
        // 0.1 seconds, adds 0.005.
        double step = length > 0.0f ? sign * static_cast<double>(followSpeed) * static_cast<double>(Time::deltaTime()) /
                                          static_cast<double>(length)
                                    : 0.0;
        double next = percent_ + step;
        if (s->closed()) {
            percent_ = next - std::floor(next);
        } else if (next >= 1.0 && step > 0.0) {
            percent_ = 1.0;
            playing_ = false;
            Place();
            // Fraction, play state and pose are settled before listeners run, and the return
            // leaves whatever they change as it is for this update.
            onEndReached.Invoke();
            return;
        } else if (next <= 0.0 && step < 0.0) {
            percent_ = 0.0;
            playing_ = false;
            Place();
            onEndReached.Invoke();
            return;
        } else {
            percent_ = std::clamp(next, 0.0, 1.0);
        }
    }
    Place();
}

}  // namespace engine
