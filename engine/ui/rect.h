#pragma once
// An axis-aligned rectangle: screen pixels or canvas units, y up.
#include "engine/math/math.h"

namespace engine {

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    static Rect FromMinSize(Vec2 min, Vec2 size) { return {min, min + size}; }
    Vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
