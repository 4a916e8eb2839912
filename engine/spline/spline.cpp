/*
 * Turns control points into cubic pieces, measures them, and answers queries by distance along the
 * curve. Setters only raise a revision; the next query that goes through table() rebuilds the
 * pieces, then the arc table, then the sampled points and ups, each step reading what the earlier
 * ones stored. A query goes from distance to the global parameter u in Locate, then from u to
 * point, direction and up in local space, which Evaluate carries into world space. The Local
 * helpers read table_ directly, so their callers must have gone through table() first. The table
 * is mutable, so even a const query may write to it.
 */
#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Global parameter 2.25 is sample 36: segment 2, local t 0.25. The arc table and the sampled
// frames share this spacing, so one index k fits cumulative, samplePos and sampleUp alike.
constexpr int kSamplesPerSegment = 16;
constexpr float kAlpha = 0.5f;  // centripetal

// Five-point Gauss-Legendre on [-1, 1]: exact for the arc of short cubic pieces
// to well below a millimetre, so lengths match the true curve, not a polyline.
constexpr float kGaussX[5] = {0.0f, -0.5384693101056831f, 0.5384693101056831f, -0.9061798459386640f,
                              0.9061798459386640f};
constexpr float kGaussW[5] = {0.5688888888888889f, 0.4786286704993665f, 0.4786286704993665f, 0.2369268850561891f,
                              0.2369268850561891f};

// With this exponent the spacing is the square root of the chord: points 4 units apart are 2 knots
// apart.
float Knot(const Vec3& a, const Vec3& b) { return std::pow(glm::length(b - a), kAlpha); }

// unitAxis must have length 1, or what is left of v is not square to it.
Vec3 ProjectOff(const Vec3& v, const Vec3& unitAxis) { return v - glm::dot(v, unitAxis) * unitAxis; }

Vec3 AnyPerpendicular(const Vec3& t) {
    // Within about 26 degrees of vertical, Up is too nearly parallel to t to leave a dependable
    // remainder, so Forward is projected instead.
    Vec3 p = ProjectOff(std::fabs(t.y) < 0.9f ? Vectors::Up : Vectors::Forward, t);
    return Vectors::Normalized(p);
}

// The last sample at or before d, as upper_bound minus one finds it in the
// rising table. Samples are spread nearly evenly along a track, so a few steps
// from where an even spread puts d usually find it; otherwise the search does.
int SampleAtOrBefore(const std::vector<float>& cumulative, float d, float samplesPerLength) {
    const int last = static_cast<int>(cumulative.size()) - 1;
    const float guess = d * samplesPerLength;
    // Also false for a NaN guess, so the cast below only ever sees a valid index.
    if (guess >= 0.0f && guess < static_cast<float>(last)) {
        int k = static_cast<int>(guess);
        for (int step = 0; step < 4; ++step) {
            if (cumulative[static_cast<size_t>(k)] > d) {
                // Nothing lies at or before d; -1 is what the search would give too, and Locate
                // clamps it to 0.
                if (k == 0) return -1;
                --k;
            } else if (k < last && cumulative[static_cast<size_t>(k + 1)] <= d) {
                ++k;
            } else {
                return k;
            }
        }
    }
    return static_cast<int>(std::upper_bound(cumulative.begin(), cumulative.end(), d) - cumulative.begin()) - 1;
}

}  // namespace

void Spline::SetPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    // Only marks the table stale, so SetPoints followed by SetClosed costs one rebuild, at the
    // next query.
    ++revision_;
}

void Spline::SetClosed(bool closed) {
    closed_ = closed;
    ++revision_;
}

const Spline::Table& Spline::table() const {
    // built_ is needed beside the revisions: both start at 0 and would match on a spline that was
    // never built.
    if (!built_ || builtRevision_ != revision_) Rebuild();
    return table_;
}

void Spline::Rebuild() const {
    Table& t = table_;
    builtRevision_ = revision_;
    t.pts = points_;
    t.closed = closed_;
    t.segments.clear();
    t.cumulative.clear();
    t.samplesPerLength = 0;
    t.samplePos.clear();
    t.sampleUp.clear();
    t.length = 0;
    built_ = true;

    const int n = static_cast<int>(points_.size());
    // No piece can be made, but each sample list still gets one entry, so LocalPoint has something
    // to return: the lone point, or the origin when there is none.
    if (n < 2) {
        t.cumulative.push_back(0.0f);
        t.samplePos.push_back(n == 1 ? points_[0] : Vec3(0));
        t.sampleUp.push_back(Vectors::Up);
        return;
    }
    BuildSegments();
    BuildArcTable();
    BuildSampleFrames();
}

void Spline::BuildSegments() const {
    const int n = static_cast<int>(points_.size());
    // Closing adds the piece from the last point back to the first: 4 points make 4 pieces closed,
    // 3 open.
    const int segs = closed_ ? n : n - 1;
    auto at = [&](int i) -> Vec3 {
        // The second modulo brings negative indexes back in range: with n = 4, i = -1 gives 3.
        if (closed_) return points_[static_cast<size_t>(((i % n) + n) % n)];
        // Open ends continue straight, so the first and last pieces do not curl.
        if (i < 0) return 2.0f * points_[0] - points_[1];
        if (i >= n) return 2.0f * points_[static_cast<size_t>(n - 1)] - points_[static_cast<size_t>(n - 2)];
        return points_[static_cast<size_t>(i)];
    };
    for (int s = 0; s < segs; ++s) {
        // The piece runs from p1 to p2; p0 and p3 only shape its slopes at the two ends.
        Vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        Table::Cubic c;
        float d1 = Knot(p1, p2);
        // The spacing is a square root, so this catches points closer than about 1e-8 units. A
        // zero cubic avoids dividing by d1 and keeps segment numbers in step with the points.
        if (d1 < 1e-4f) {
            c = {p1, Vec3(0), Vec3(0), Vec3(0), Vec3(0), Vec3(0)};  // repeated point: a piece of no length
        } else {
            float d0 = Knot(p0, p1), d2 = Knot(p2, p3);
            // A repeated outer point would make the divisions below blow up. With p0 equal to p1,
            // borrowing d1 makes m1 half of p2 - p1.
            if (d0 < 1e-4f) d0 = d1;
            if (d2 < 1e-4f) d2 = d1;
            // End slopes for uneven knots, multiplied by d1 to become slopes over t in [0, 1].
            // With equal spacing m1 reduces to (p2 - p0) / 2.
            Vec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
            Vec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
            c.a = p1;
            c.b = m1;
            // c and d are solved so that the piece ends at p2 with slope m2: at t = 1, a + b + c +
            // d = p2 and b + 2c + 3d = m2.
            c.c = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
            c.d = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        }
        c.c2 = 2.0f * c.c;
        c.d3 = 3.0f * c.d;
        table_.segments.push_back(c);
    }
}

void Spline::BuildArcTable() const {
    Table& t = table_;
    const int total = static_cast<int>(t.segments.size()) * kSamplesPerSegment;
    t.cumulative.reserve(static_cast<size_t>(total + 1));
    t.cumulative.push_back(0.0f);
    // Summed in double so that rounding does not pile up over the many short arcs of a long track.
    double sum = 0;
    for (int k = 0; k < total; ++k) {
        int seg = k / kSamplesPerSegment;
        float t0 = static_cast<float>(k % kSamplesPerSegment) / kSamplesPerSegment;
        sum += static_cast<double>(SegmentArc(seg, t0, t0 + 1.0f / kSamplesPerSegment));
        t.cumulative.push_back(static_cast<float>(sum));
    }
    t.length = static_cast<float>(sum);
    bool rising = true;
    // A NaN length fails the comparison, so bad points leave samplesPerLength at 0.
    for (size_t k = 0; k + 1 < t.cumulative.size(); ++k) rising = rising && t.cumulative[k] <= t.cumulative[k + 1];
    if (rising && t.length > 0.0f) t.samplesPerLength = static_cast<float>(total) / t.length;
}

// Up at each sample: world-ish up squared to the curve; where the curve runs
// straight up, carry the previous frame along instead.
void Spline::BuildSampleFrames() const {
    Table& t = table_;
    const int total = static_cast<int>(t.segments.size()) * kSamplesPerSegment;
    Vec3 prevUp{0, 0, 0};
    // Runs to total inclusive, one sample more than there are steps: 2 segments give 33 samples,
    // the last at the track's end.
    for (int k = 0; k <= total; ++k) {
        float u = static_cast<float>(k) / kSamplesPerSegment;
        t.samplePos.push_back(LocalPoint(u));
        Vec3 tan = Vectors::Normalized(LocalDerivative(u));
        if (glm::length(tan) == 0.0f) tan = Vectors::Forward;
        Vec3 up = ProjectOff(Vectors::Up, tan);
        if (glm::length(up) > 1e-3f) {
            up = glm::normalize(up);
        } else if (glm::length(prevUp) > 0.0f && glm::length(ProjectOff(prevUp, tan)) > 1e-3f) {
            up = glm::normalize(ProjectOff(prevUp, tan));
        } else {
            // Reached when there is no earlier frame to carry, as on a track that starts straight
            // up, or when the carried one lies along the tangent.
            up = AnyPerpendicular(tan);
        }
        t.sampleUp.push_back(up);
        prevUp = up;
    }
}

// Integrates the derivative's length over [t0, t1]. half and mid map the nodes from [-1, 1] onto
// that range: 0.25 to 0.5 gives mid 0.375 and half 0.125. The weights add up to 2, so a constant
// speed of 8 gives 8 * 2 * 0.125 = 2.
float Spline::SegmentArc(int segment, float t0, float t1) const {
    const Table::Cubic& c = table_.segments[static_cast<size_t>(segment)];
    float half = 0.5f * (t1 - t0), mid = 0.5f * (t0 + t1);
    float sum = 0;
    // Shared by both loops: with SSE2 it arrives at the scalar loop as 4, leaving only the fifth
    // node, and otherwise as 0.
    int i = 0;
#if defined(__SSE2__)
    // The first four nodes side by side. Each lane does the scalar loop's own
    // operations in its order (SSE rounds lane by lane as it does one value), and
    // the weighted lengths are still summed one at a time, so the arc is the same.
    const __m128 t = _mm_add_ps(_mm_set1_ps(mid), _mm_mul_ps(_mm_set1_ps(half), _mm_loadu_ps(kGaussX)));
    auto axis = [&t](float b, float c2, float d3) {
        __m128 linear = _mm_add_ps(_mm_set1_ps(b), _mm_mul_ps(_mm_set1_ps(c2), t));
        return _mm_add_ps(linear, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(d3), t), t));
    };
    const __m128 dx = axis(c.b.x, c.c2.x, c.d3.x), dy = axis(c.b.y, c.c2.y, c.d3.y), dz = axis(c.b.z, c.c2.z, c.d3.z);
    const __m128 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    alignas(16) float weighted[4];
    _mm_store_ps(weighted, _mm_mul_ps(_mm_loadu_ps(kGaussW), _mm_sqrt_ps(squared)));
    for (; i < 4; ++i) sum += weighted[i];
#endif
    for (; i < 5; ++i) {
        float at = mid + half * kGaussX[i];
        Vec3 d = c.b + c.c2 * at + c.d3 * at * at;
        sum += kGaussW[i] * glm::length(d);
    }
    return sum * half;
}

Vec3 Spline::LocalPoint(float u) const {
    const Table& tb = table_;
    if (tb.segments.empty()) return tb.samplePos.empty() ? Vec3(0) : tb.samplePos[0];
    int segs = static_cast<int>(tb.segments.size());
    // The track's end floors to one past the last segment. With 3 segments, u = 3 is clamped to s
    // = 2, which leaves t = 1, the end of the last piece.
    int s = std::clamp(static_cast<int>(std::floor(u)), 0, segs - 1);
    float t = std::clamp(u - static_cast<float>(s), 0.0f, 1.0f);
    const Table::Cubic& c = tb.segments[static_cast<size_t>(s)];
    return c.a + t * (c.b + t * (c.c + t * c.d));
}

Spline::Derivative Spline::LocalDerivativeAndLength(float u) const {
    const Table& tb = table_;
    if (tb.segments.empty()) return {Vec3(0), 0.0f};
    int segs = static_cast<int>(tb.segments.size());
    int s = std::clamp(static_cast<int>(std::floor(u)), 0, segs - 1);
    float t = std::clamp(u - static_cast<float>(s), 0.0f, 1.0f);
    const Table::Cubic& c = tb.segments[static_cast<size_t>(s)];
    Vec3 d = c.b + c.c2 * t + c.d3 * t * t;
    float length = glm::length(d);
    if (length < 1e-6f) return NeighbourDerivative(s, {d, length});
    return {d, length};
}

Spline::Derivative Spline::NeighbourDerivative(int s, Derivative own) const {
    // A piece of no length (a repeated point): borrow the direction of a neighbour.
    const Table& tb = table_;
    int segs = static_cast<int>(tb.segments.size());
    for (int o = 1; o < segs; ++o) {
        for (int cand : {s + o, s - o}) {
            if (cand < 0 || cand >= segs) continue;
            const Table::Cubic& n = tb.segments[static_cast<size_t>(cand)];
            // Takes the end that faces the empty piece: a later piece lends its derivative at t =
            // 0, an earlier one at t = 1, which is b + c2 + d3.
            Vec3 nd = cand > s ? n.b : n.b + n.c2 + n.d3;
            float ndLength = glm::length(nd);
            if (ndLength > 1e-6f) return {nd, ndLength};
        }
    }
    // No piece has a direction, so the near-zero derivative goes back; NormalizedDerivative makes
    // it zero and its callers fall back to Forward.
    return own;
}

Vec3 Spline::LocalSecondDerivative(float u) const {
    const Table& tb = table_;
    if (tb.segments.empty()) return Vec3(0);
    int segs = static_cast<int>(tb.segments.size());
    int s = std::clamp(static_cast<int>(std::floor(u)), 0, segs - 1);
    float t = std::clamp(u - static_cast<float>(s), 0.0f, 1.0f);
    const Table::Cubic& c = tb.segments[static_cast<size_t>(s)];
    return 2.0f * c.c + 6.0f * c.d * t;
}

Vec3 Spline::LocalUp(float u, const Vec3& tan) const {
    Vec3 up = ProjectOff(Vectors::Up, tan);
    if (glm::length(up) > 1e-3f) return glm::normalize(up);
    const Table& tb = table_;
    // On a near-vertical stretch the nearest sampled up stands in. It is squared again because the
    // tangent at u can differ from the one at the sample.
    size_t k = static_cast<size_t>(
        std::clamp(static_cast<int>(std::lround(u * kSamplesPerSegment)), 0, static_cast<int>(tb.sampleUp.size()) - 1));
    up = ProjectOff(tb.sampleUp[k], tan);
    if (glm::length(up) > 1e-3f) return glm::normalize(up);
    return AnyPerpendicular(tan);
}

float Spline::Length() const { return table().length; }

float Spline::ClampDistance(float distance) const {
    const Table& tb = table();
    if (tb.length <= 0.0f) return 0.0f;
    if (tb.closed) {
        // fmod keeps the sign of distance, hence the correction below: on a closed track of length
        // 10, 23 gives 3, and -3 stays -3 until 10 is added to make 7.
        float d = std::fmod(distance, tb.length);
        return d < 0.0f ? d + tb.length : d;
    }
    return std::clamp(distance, 0.0f, tb.length);
}

// The reverse of Locate: the table entry at or before u plus the arc from there. For u = 2.3, k is
// 36, and the arc runs from t = 0.25 to 0.3 in segment 2.
float Spline::DistanceAtParam(float u) const {
    const Table& tb = table_;
    if (tb.segments.empty()) return 0.0f;
    int total = static_cast<int>(tb.cumulative.size()) - 1;
    int k = std::clamp(static_cast<int>(std::floor(u * kSamplesPerSegment)), 0, total - 1);
    int seg = k / kSamplesPerSegment;
    float t0 = static_cast<float>(k % kSamplesPerSegment) / kSamplesPerSegment;
    float t = std::clamp(u - static_cast<float>(seg), t0, 1.0f);
    return tb.cumulative[static_cast<size_t>(k)] + SegmentArc(seg, t0, t);
}

Spline::Located Spline::Locate(float distance) const {
    const Table& tb = table();
    Located at;
    if (tb.segments.empty() || tb.length <= 0.0f) return at;
    float d = ClampDistance(distance);
    at.distance = d;
    int total = static_cast<int>(tb.cumulative.size()) - 1;
    // Held to total - 1 so that entry k + 1 exists; the very end of the track falls in the last
    // interval.
    int k = std::clamp(SampleAtOrBefore(tb.cumulative, d, tb.samplesPerLength), 0, total - 1);
    float c0 = tb.cumulative[static_cast<size_t>(k)], c1 = tb.cumulative[static_cast<size_t>(k + 1)];
    float lo = static_cast<float>(k) / kSamplesPerSegment, hi = static_cast<float>(k + 1) / kSamplesPerSegment;
    // Both samples lie at one distance, as across a repeated point, and the interpolation below
    // would divide by nearly nothing.
    if (c1 - c0 <= 1e-9f) {
        at.u = lo;
        return at;
    }
    float u = lo + (d - c0) / (c1 - c0) * (hi - lo);
    // The table is linear between samples; a few Newton steps on the true arc
    // make distances exact, so equal steps along the track are equal in space.
    int seg = k / kSamplesPerSegment;
    // True only while the stored derivative belongs to the current u. Moving u clears it, so a new
    // point is not paired with an old direction.
    bool derivativeAtU = false;
    for (int i = 0; i < 3; ++i) {
        float s = c0 + SegmentArc(seg, lo - static_cast<float>(seg), u - static_cast<float>(seg));
        Derivative der = LocalDerivativeAndLength(u);
        at.derivative = der.d;
        at.speed = der.length;
        derivativeAtU = true;
        if (der.length < 1e-6f) break;
        // s is the distance at u, so its error over the speed is the error in u: 0.02 too far at
        // speed 10 moves u back by 0.002. The clamp keeps u between the two samples that c0 and lo
        // were taken from.
        float next = std::clamp(u - (s - d) / der.length, lo, hi);
        // A step that leaves u exactly as it was would be repeated exactly by
        // the steps left, so the search has its answer already.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the same bits, not a near value
        if (std::memcmp(&next, &u, sizeof u) == 0) break;
        u = next;
        derivativeAtU = false;
    }
    at.u = u;
    at.hasDerivative = derivativeAtU;
    return at;
}

Vec3 Spline::NormalizedDerivative(const Located& at) const {
    Derivative der = at.hasDerivative ? Derivative{at.derivative, at.speed} : LocalDerivativeAndLength(at.u);
    // Vectors::Normalized, with the length already known.
    return der.length > 1e-5f ? der.d / der.length : Vec3(0);
}

Vec3 Spline::EvaluateLocalPosition(float distance) const {
    table();
    return LocalPoint(ParamAtDistance(distance));
}

Vec3 Spline::EvaluateLocalTangent(float distance) const {
    table();
    Vec3 t = NormalizedDerivative(Locate(distance));
    return glm::length(t) > 0.0f ? t : Vectors::Forward;
}

SplineSample Spline::Evaluate(float distance) const {
    const Table& tb = table();
    Located at = Locate(distance);
    float u = at.u;
    Vec3 p = LocalPoint(u);
    Vec3 tan = NormalizedDerivative(at);
    if (glm::length(tan) == 0.0f) tan = Vectors::Forward;
    Vec3 up = LocalUp(u, tan);

    const Mat4& m = transform()->localToWorldMatrix();
    // Only the rotation and scale part, since directions must not pick up the object's position.
    glm::mat3 basis(m);
    SplineSample s;
    s.distance = tb.length > 0.0f ? at.distance : 0.0f;  // Locate clamped it when there is a length
    s.position = Vec3(m * Vec4(p, 1.0f));
    s.tangent = Vectors::Normalized(basis * tan);
    if (glm::length(s.tangent) == 0.0f) s.tangent = Vectors::Forward;
    // Uneven scale can tilt up towards the tangent, so it is squared again in world space; if
    // scale flattens it away, a perpendicular is picked instead.
    Vec3 wu = ProjectOff(basis * up, s.tangent);
    s.up = glm::length(wu) > 1e-5f ? glm::normalize(wu) : AnyPerpendicular(s.tangent);
    s.right = glm::cross(s.up, s.tangent);  // left-handed: right = up x forward
    return s;
}

TrackPose Spline::PoseAt(float distance, Vec2 offset) const {
    SplineSample s = Evaluate(distance);
    TrackPose pose;
    // right and up are unit vectors in world space, so the offset is in world units even on a
    // scaled track; in LocalPoseAt it is in the track's own units.
    pose.position = s.position + s.right * offset.x + s.up * offset.y;
    pose.rotation = Rotations::LookRotation(s.tangent, s.up);
    return pose;
}

TrackPose Spline::LocalPoseAt(float distance, Vec2 offset) const {
    table();
    Located at = Locate(distance);
    float u = at.u;
    Vec3 tan = NormalizedDerivative(at);
    if (glm::length(tan) == 0.0f) tan = Vectors::Forward;
    Vec3 up = LocalUp(u, tan);
    Vec3 right = glm::cross(up, tan);
    TrackPose pose;
    pose.position = LocalPoint(u) + right * offset.x + up * offset.y;
    pose.rotation = Rotations::LookRotation(tan, up);
    return pose;
}

float Spline::Project(const Vec3& worldPoint) const {
    const Table& tb = table();
    if (tb.segments.empty()) return 0.0f;
    Vec3 p = transform()->InverseTransformPoint(worldPoint);
    // Nearest piece of the sampled polyline first, then refine on the curve.
    size_t best = 0;
    float bestF = 0, bestD2 = INFINITY;
    for (size_t k = 0; k + 1 < tb.samplePos.size(); ++k) {
        Vec3 a = tb.samplePos[k], b = tb.samplePos[k + 1];
        Vec3 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float f = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        Vec3 q = a + ab * f;
        float d2 = glm::dot(p - q, p - q);
        // Strictly smaller, so on a tie the earlier piece wins.
        if (d2 < bestD2) {
            bestD2 = d2;
            best = k;
            bestF = f;
        }
    }
    float segs = static_cast<float>(tb.segments.size());
    // Refinement may go one sample beyond either end of the best piece, which keeps it from
    // jumping to another stretch passing close by. For best = 20, u stays between 19/16 and 22/16.
    float lo = std::max(0.0f, (static_cast<float>(best) - 1.0f) / kSamplesPerSegment);
    float hi = std::min(segs, (static_cast<float>(best) + 2.0f) / kSamplesPerSegment);
    float u = (static_cast<float>(best) + bestF) / kSamplesPerSegment;
    for (int i = 0; i < 5; ++i) {
        Vec3 c = LocalPoint(u) - p;
        Vec3 d1 = LocalDerivative(u);
        Vec3 d2 = LocalSecondDerivative(u);
        // g is half the slope of the squared distance to p, zero where the line to p is square to
        // the curve, and gp is the slope of g. Where gp is not positive, a step could head for a
        // farthest point, so u is kept.
        float g = glm::dot(c, d1);
        float gp = glm::dot(d1, d1) + glm::dot(c, d2);
        if (gp <= 1e-9f) break;
        u = std::clamp(u - g / gp, lo, hi);
    }
    // Rounding could carry the sum just past the end, so it is capped at the track's length.
    return std::min(DistanceAtParam(u), tb.length);
}

Spline& BuildTrack(GameObject& root, std::vector<Vec3> points, bool closed) {
    // A second call on the same root reshapes the Spline already there, so references to that
    // component still hold.
    Spline* s = root.GetComponent<Spline>();
    if (!s) s = root.AddComponent<Spline>();
    s->SetPoints(std::move(points));
    s->SetClosed(closed);
    return *s;
}

}  // namespace engine
