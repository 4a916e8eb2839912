#include "engine/render/scene/track_road.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/scene/mesh_renderer.h"

namespace engine {
namespace {

// Shortest segment a road is cut into, so a zero or tiny length cannot ask
// for millions of them.
constexpr float kMinSegmentLength = 0.05f;
// The dashes lie just over the deck so they do not flicker into it.
constexpr float kDashLift = 0.015f;
// The sides are the deck's colour in shade.
constexpr float kSideShade = 0.7f;

struct Station {
    Vec3 position;
    Vec3 right;
    Vec3 up;
    Vec3 At(float x, float y) const { return position + right * x + up * y; }
};

class Emitter {
public:
    Emitter(MeshData& out, const Mat4& toLocal)
        : out_(out), toLocal_(toLocal), normalMatrix_(glm::transpose(glm::inverse(glm::mat3(toLocal)))) {}

    // Quad a-b-c-d around its edge, facing along normal (in the track's space).
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, const Color& color) {
        const Vec3 p[4] = {Local(a), Local(b), Local(c), Local(d)};
        Vec3 n = normalMatrix_ * normal;
        n = glm::length(n) > 1e-8f ? glm::normalize(n) : Vec3(0, 1, 0);
        const auto base = static_cast<uint32_t>(out_.positions.size());
        for (const Vec3& q : p) {
            out_.positions.push_back(q);
            out_.normals.push_back(n);
            out_.colors.push_back(color.ToVec4());
        }
        // Wind the triangles so their front is the side the normal gives.
        const bool flip = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), n) < 0.0f;
        const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
        const uint32_t flipped[6] = {0, 2, 1, 0, 3, 2};
        for (uint32_t k : flip ? flipped : order) out_.indices.push_back(base + k);
    }

private:
    Vec3 Local(const Vec3& p) const { return Vec3(toLocal_ * Vec4(p, 1.0f)); }
    MeshData& out_;
    Mat4 toLocal_;
    glm::mat3 normalMatrix_;
};

Station StationAt(const Spline& track, float distance) {
    const TrackPose pose = track.LocalPoseAt(distance);
    return {pose.position, pose.rotation * Vec3(1, 0, 0), pose.rotation * Vec3(0, 1, 0)};
}

}  // namespace

int TrackRoad::SegmentCount(float length, float segmentLength) {
    if (!(length > 0.0f)) return 0;
    const float step = std::max(segmentLength, kMinSegmentLength);
    // A hair of slack so a length that is a whole number of segments gets no sliver.
    return std::max(1, static_cast<int>(std::ceil(length / step - 1e-4f)));
}

MeshData TrackRoad::Build(const Spline& track, const Mat4& toLocal, const TrackRoadShape& s) {
    MeshData out;
    const float length = track.Length();
    const int segments = SegmentCount(length, s.segmentLength);
    if (segments == 0) return out;

    const float half = std::max(s.width, 0.0f) * 0.5f;
    const float outer = half + std::max(s.edgeWidth, 0.0f);
    const float top = s.height;
    const float bottom = s.height - std::max(s.thickness, 0.0f);
    const float dash = std::max(s.lineWidth, 0.0f) * 0.5f;
    const Color side(s.color.r * kSideShade, s.color.g * kSideShade, s.color.b * kSideShade, s.color.a);
    const int dashes = dash > 0.0f ? (segments + 1) / 2 : 0;
    const size_t vertices =
        static_cast<size_t>(segments) * kVerticesPerSegment + static_cast<size_t>(dashes) * kVerticesPerDash;
    out.positions.reserve(vertices);
    out.normals.reserve(vertices);
    out.colors.reserve(vertices);
    out.indices.reserve(vertices / 4 * 6);

    Emitter e(out, toLocal);
    // Even stations along the whole length, so no segment is a sliver.
    const float step = length / static_cast<float>(segments);
    Station a = StationAt(track, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float d1 = i + 1 == segments ? length : step * static_cast<float>(i + 1);
        const Station b = StationAt(track, d1);
        const Vec3 up = a.up + b.up;
        const Vec3 right = a.right + b.right;
        const Color& kerb = i % 2 == 0 ? s.edgeColor : s.edgeStripeColor;

        e.Quad(a.At(-half, top), b.At(-half, top), b.At(half, top), a.At(half, top), up, s.color);
        e.Quad(a.At(-outer, top), b.At(-outer, top), b.At(-half, top), a.At(-half, top), up, kerb);
        e.Quad(a.At(half, top), b.At(half, top), b.At(outer, top), a.At(outer, top), up, kerb);
        e.Quad(a.At(-outer, bottom), b.At(-outer, bottom), b.At(-outer, top), a.At(-outer, top), -right, side);
        e.Quad(a.At(outer, top), b.At(outer, top), b.At(outer, bottom), a.At(outer, bottom), right, side);
        if (dashes > 0 && i % 2 == 0) {
            const float y = top + kDashLift;
            e.Quad(a.At(-dash, y), b.At(-dash, y), b.At(dash, y), a.At(dash, y), up, s.lineColor);
        }
        a = b;
    }
    return out;
}

Spline* TrackRoad::FindSpline() const {
    if (spline) return spline.Get();
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* found = t->gameObject()->GetComponent<Spline>()) return found;
    return nullptr;
}

Mat4 TrackRoad::ToLocal(const Spline& track) const {
    if (track.transform() == transform()) return Mat4(1.0f);
    return transform()->worldToLocalMatrix() * track.transform()->localToWorldMatrix();
}

TrackRoad::Source TrackRoad::Current() const {
    Source s;
    s.track = FindSpline();
    s.shape = shape;
    if (s.track) {
        s.trackId = s.track->Id();
        s.revision = s.track->revision();
        s.points = s.track->points();
        s.closed = s.track->closed();
        s.toLocal = ToLocal(*s.track);
    }
    return s;
}

MeshRenderer* TrackRoad::Renderer() {
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) return r;
    auto* r = gameObject()->AddComponent<MeshRenderer>();
    // A road lies on the ground; a blob under it would only darken it.
    r->castShadow = false;
    return r;
}

void TrackRoad::Rebuild() {
    Source now = Current();
    // Unnamed, so the renderer's mesh name never points into the library.
    if (!mesh_) mesh_ = std::make_shared<Mesh>(std::string());
    mesh_->SetData(now.track ? Build(*now.track, now.toLocal, now.shape) : MeshData{});
    MeshRenderer* r = Renderer();
    if (r->sharedMesh() != mesh_.get()) r->SetSharedMesh(mesh_);
    built_ = std::move(now);
    hasBuilt_ = true;
}

bool TrackRoad::UpToDate() const {
    if (!hasBuilt_) return false;
    // Checked every frame: compare in place rather than copying the points.
    const Spline* track = FindSpline();
    if (track != built_.track || !(shape == built_.shape)) return false;
    if (!track) return true;
    if (track->closed() != built_.closed) return false;
    if (track->Id() != built_.trackId || track->revision() != built_.revision) {
        if (track->points() != built_.points) return false;
        built_.trackId = track->Id();
        built_.revision = track->revision();
    }
    // Moving both together leaves the road as it is, up to rounding.
    const Mat4 m = ToLocal(*track);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(m[c][r] - built_.toLocal[c][r]) > 1e-4f) return false;
    return true;
}

void TrackRoad::Refresh() {
    if (!UpToDate()) Rebuild();
}

void TrackRoad::Awake() { Refresh(); }

void TrackRoad::LateUpdate() { Refresh(); }

}  // namespace engine
