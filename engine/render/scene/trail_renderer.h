#pragma once
// TrailRenderer: a ribbon along where its object has been in the last `time`
// seconds (game time), from startColor at the object to endColor at the tail.
// Points are recorded at the render step of a drawn frame, after everything
// has moved, whenever the object has gone minVertexDistance since the last one.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/tween/tween_targets.h"

namespace engine {

class Transform;

struct TrailPoint {
    Vec3 position{0, 0, 0};
    float time = 0;  // game time it was recorded
};

class TrailRenderer final : public Component, public ColorTarget {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    float time = 0.5f;
    float width = 0.2f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float minVertexDistance = 0.1f;
    bool emitting = true;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("width", width);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
        v("minVertexDistance", minVertexDistance);
        v("emitting", emitting);
    }

    // Forgets every point (a pooled bullet launched again must not streak from
    // where it last was).
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int index) const { return points_[static_cast<size_t>(index)].position; }
    // Oldest first.
    const std::vector<TrailPoint>& points() const { return points_; }

    // What colour and fade tweens animate: the start colour.
    Color GetColor() const override { return startColor; }
    void SetColor(const Color& c) override { startColor = c; }

    void OnEnable() override;
    void OnDisable() override;

    // Every switched-on trail takes its object's place as of now. One pass
    // over them all, not a late update each: a fight has thousands, and the
    // pass can fetch the next ones' memory while it works on this one.
    static void RecordAll();

private:
    void Record(float now);

    std::vector<TrailPoint> points_;
    Transform* transform_ = nullptr;  // its object's, kept: the pass needs nothing else of the object
    int listSlot_ = -1;
};

}  // namespace engine
