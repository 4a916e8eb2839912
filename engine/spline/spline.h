#pragma once
// Spline: a track, a smooth curve through control points in its object's local
// space (centripetal Catmull-Rom, so tight corners neither loop nor overshoot).
// It is measured by arc length: every distance below is in the object's local
// units from the first control point, as content and followers place things.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;

// A place on the track in world space: the curve point, its unit direction of
// increasing distance, and an up and right that are square to it.
struct SplineSample {
    Vec3 position{0, 0, 0};
    Vec3 tangent{0, 0, 1};
    Vec3 up{0, 1, 0};
    Vec3 right{1, 0, 0};
    float distance = 0;
};

struct TrackPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

class Spline final : public Component {
public:
    template <class V>
    void Fields(V& v) {
        ++revision_;  // loaders and copies write the fields directly
        v("points", points_);
        v("closed", closed_);
    }

    const std::vector<Vec3>& points() const { return points_; }
    void SetPoints(std::vector<Vec3> points);
    // A closed track joins its last control point back to the first and has no end.
    bool closed() const { return closed_; }
    void SetClosed(bool closed);

    float Length() const;
    // Distances outside [0, Length()] are clamped, or wrapped on a closed track.
    float ClampDistance(float distance) const;

    // World-space evaluation at a distance along the track.
    SplineSample Evaluate(float distance) const;
    Vec3 EvaluatePosition(float distance) const { return Evaluate(distance).position; }
    Vec3 EvaluateTangent(float distance) const { return Evaluate(distance).tangent; }
    Vec3 EvaluateUp(float distance) const { return Evaluate(distance).up; }
    Vec3 EvaluateRight(float distance) const { return Evaluate(distance).right; }
    // Placement at a distance with a sideways (x, along right) and upward (y)
    // offset, facing along increasing distance.
    TrackPose PoseAt(float distance, Vec2 offset = {0, 0}) const;

    // Local-space evaluation, for tools that work in the track's own frame
    // (layout pieces hung under the track's object).
    Vec3 EvaluateLocalPosition(float distance) const;
    Vec3 EvaluateLocalTangent(float distance) const;
    TrackPose LocalPoseAt(float distance, Vec2 offset = {0, 0}) const;

    // Distance along the track of the curve point nearest to worldPoint.
    float Project(const Vec3& worldPoint) const;
    // Changes whenever the points or the closed flag may have changed.
    uint64_t revision() const { return revision_; }

private:
    struct Table {
        std::vector<Vec3> pts;  // control points the table was built from
        bool closed = false;
        // Per segment: cubic a + b t + c t^2 + d t^3 on t in [0, 1].
        // c2 and d3 are 2c and 3d, the derivative's factors, kept so the arc
        // and Newton loops do not scale them again on every call.
        struct Cubic {
            Vec3 a, b, c, d;
            Vec3 c2, d3;
        };
        std::vector<Cubic> segments;
        // Arc length at global parameter k / samplesPerSegment.
        std::vector<float> cumulative;
        // Samples per unit of length, where to start looking for a distance;
        // 0 when the lengths do not rise steadily (bad points), so the search is used.
        float samplesPerLength = 0;
        std::vector<Vec3> samplePos;
        std::vector<Vec3> sampleUp;
        float length = 0;
    };

    // A distance resolved on the curve: the parameter, the clamped distance and,
    // when the search last looked there, the derivative at that very parameter
    // and its length, so evaluation need not compute them again.
    struct Located {
        float u = 0.0f;
        float distance = 0.0f;
        Vec3 derivative{0.0f};
        float speed = 0.0f;
        bool hasDerivative = false;
    };
    struct Derivative {
        Vec3 d;
        float length;
    };

    const Table& table() const;
    void Rebuild() const;
    // Rebuild's steps, in its order: the cubic pieces, the arc length table, the up at each sample.
    void BuildSegments() const;
    void BuildArcTable() const;
    void BuildSampleFrames() const;
    // Global parameter u in [0, segments]: segment floor(u), local t = fraction.
    Located Locate(float distance) const;
    float ParamAtDistance(float distance) const { return Locate(distance).u; }
    // Vectors::Normalized of the derivative at a located place (zero where the
    // curve has no direction), from the derivative found by the search when it has one.
    Vec3 NormalizedDerivative(const Located& at) const;
    float DistanceAtParam(float u) const;
    Vec3 LocalPoint(float u) const;
    Vec3 LocalDerivative(float u) const { return LocalDerivativeAndLength(u).d; }
    Derivative LocalDerivativeAndLength(float u) const;
    // Kept out of line: repeated points are rare, and the search would
    // otherwise pay for this loop's set-up on every derivative.
    [[gnu::noinline]] Derivative NeighbourDerivative(int segment, Derivative own) const;
    Vec3 LocalSecondDerivative(float u) const;
    Vec3 LocalUp(float u, const Vec3& unitTangent) const;
    float SegmentArc(int segment, float t0, float t1) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    mutable Table table_;
    mutable bool built_ = false;
    // Rises with every change of the points or the closed flag; the table
    // remembers the one it was built for, so it is checked without comparing points.
    uint64_t revision_ = 0;
    mutable uint64_t builtRevision_ = 0;
};

// The content loader's seam: puts a track on root (adding its Spline if it has
// none) running through points given in root's local space.
Spline& BuildTrack(GameObject& root, std::vector<Vec3> points, bool closed = false);

}  // namespace engine
