#pragma once
// SplineFollower: moves its object along a track at followSpeed (length units
// per second, game time), facing the way it travels. The position is held as a
// fraction of the track, so it survives a change of track; GetDistance() is the
// same place in length units from the track's first point, whichever way the
// follower runs. It moves in Update, before routines and LateUpdate, so code
// later in the frame (chasers, cameras) sees where it is this frame.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/spline/spline.h"

namespace engine {

enum class FollowDirection { Forward, Backward };

class SplineFollower final : public Component {
public:
    // The track; may be assigned directly, the follower picks it up next frame
    // (SetSpline places the object at once).
    Ref<Spline> spline;
    float followSpeed = 1.0f;
    // Where a fresh follower starts, as a fraction of its track.
    float startPercent = 0.0f;
    // Sideways (x, along the track's right) and upward (y) offset from the curve.
    Vec2 offset{0, 0};
    FollowDirection direction = FollowDirection::Forward;
    // Plays from its set-up; otherwise it waits for Play().
    bool autoPlay = true;

    // Raised once each time the follower arrives at the end it runs toward; it
    // stops there (a closed track has no end).
    Signal<> onEndReached;

    template <class V>
    void Fields(V& v) {
        v("spline", spline);
        v("followSpeed", followSpeed);
        v("startPercent", startPercent);
        v("offset", offset);
        v("direction", direction);
        v("autoPlay", autoPlay);
    }

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }

    Spline* GetSpline() const { return spline.Get(); }
    // Assigns the track and places the object on it at the current fraction.
    void SetSpline(Spline* track);

    double GetPercent() const { return percent_; }
    void SetPercent(double percent);
    // Length units from the track's first point; 0 without a track.
    float GetDistance() const;
    // Clamped to the track (wrapped on a closed one). Needs a track.
    void SetDistance(float distance);

    Vec2 GetOffset() const { return offset; }
    void SetOffset(Vec2 o);

    // Puts the object where the follower stands now.
    void Place();

    void Awake() override;
    void Update() override;

private:
    // What the last placement was made from and what it left on the transform:
    // a follower standing still on a still track (most of them, most frames)
    // would compute the same pose again and write back the same values.
    struct Placed {
        const Spline* spline = nullptr;
        ObjectId splineId{};
        uint64_t revision = 0;
        float distance = 0.0f;
        Vec2 offset{0.0f};
        FollowDirection direction = FollowDirection::Forward;
        Mat4 splineWorld{1.0f};
        const Transform* parent = nullptr;
        Mat4 parentWorld{1.0f};
        Quat parentRotation{1, 0, 0, 0};
        Vec3 localPosition{0.0f};
        Quat localRotation{1, 0, 0, 0};
        bool valid = false;
    };
    bool SameAsPlaced(const Spline& s, float distance) const;

    double percent_ = 0.0;
    bool playing_ = false;
    Placed placed_;
};

}  // namespace engine

COPTERS_ENUM(engine::FollowDirection, "Forward", "Backward");
