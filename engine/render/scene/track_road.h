#pragma once
// TrackRoad: draws the track as a road. Along the Spline on its own object (or
// the nearest one above it, or `spline` when set) it builds a flat deck `width`
// wide with a kerb `edgeWidth` wide on each side, whose colour alternates
// between edgeColor and edgeStripeColor every segment, a dashed centre line
// when lineWidth > 0, and sides reaching `thickness` below the surface so the
// road reads as a raised strip over the ground. The mesh is in this object's
// own space and is this object's alone: it goes to the MeshRenderer on the same
// object (one is added if there is none) and is rebuilt when the track's points,
// the placement between the track and this object, or these fields change.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/cpu/mesh_data.h"
#include "engine/render/scene/mesh.h"
#include "engine/spline/spline.h"

namespace engine {

class MeshRenderer;

// What the road looks like, apart from the track it follows.
struct TrackRoadShape {
    float width = 8.0f;          // the deck between the kerbs
    float edgeWidth = 0.6f;      // each kerb
    float thickness = 0.4f;      // how far the sides reach below the surface
    float segmentLength = 2.0f;  // longest stretch of track one segment covers
    float height = 0.0f;         // the surface above the curve
    float lineWidth = 0.2f;      // the centre dashes; 0 draws none
    Color color{0.36f, 0.39f, 0.46f, 1.0f};
    Color edgeColor{0.9f, 0.22f, 0.2f, 1.0f};
    Color edgeStripeColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color lineColor{0.96f, 0.96f, 0.9f, 1.0f};

    bool operator==(const TrackRoadShape&) const = default;
};

class TrackRoad final : public Component {
public:
    // Deck, two kerbs and two sides, four corners each; a dash adds four more.
    static constexpr int kVerticesPerSegment = 20;
    static constexpr int kVerticesPerDash = 4;

    Ref<Spline> spline;
    TrackRoadShape shape;

    template <class V>
    void Fields(V& v) {
        v("spline", spline);
        v("width", shape.width);
        v("edgeWidth", shape.edgeWidth);
        v("thickness", shape.thickness);
        v("segmentLength", shape.segmentLength);
        v("height", shape.height);
        v("lineWidth", shape.lineWidth);
        v("color", shape.color);
        v("edgeColor", shape.edgeColor);
        v("edgeStripeColor", shape.edgeStripeColor);
        v("lineColor", shape.lineColor);
    }

    // The track it follows now: `spline`, else the one on this object or above.
    Spline* FindSpline() const;
    // This road's mesh (empty until there is a track of some length).
    Mesh* roadMesh() const { return mesh_.get(); }
    // Builds again now, whether or not anything changed.
    void Rebuild();

    // How many segments a track of this length is cut into (none for no length).
    static int SegmentCount(float length, float segmentLength);
    // The road along track, in the space that toLocal maps the track's own
    // space into (identity: the track's object).
    static MeshData Build(const Spline& track, const Mat4& toLocal, const TrackRoadShape& shape);

    void Awake() override;
    void LateUpdate() override;

private:
    // What the mesh was built from, to tell when it is out of date.
    struct Source {
        const Spline* track = nullptr;
        ObjectId trackId{};
        // The track's revision its points were last found equal at: while it
        // stands, the points need no comparing (checked every frame).
        uint64_t revision = 0;
        std::vector<Vec3> points;
        bool closed = false;
        Mat4 toLocal{1.0f};
        TrackRoadShape shape;
    };
    // From the track's own space into this object's.
    Mat4 ToLocal(const Spline& track) const;
    Source Current() const;
    bool UpToDate() const;
    void Refresh();
    MeshRenderer* Renderer();

    std::shared_ptr<Mesh> mesh_;
    mutable Source built_;
    bool hasBuilt_ = false;
};

}  // namespace engine
