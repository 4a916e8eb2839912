// The built-in sprites: the painter clips and fans each piece as a convex,
// counter-clockwise polygon, so a piece that is not one draws holes or spills.
#include "engine/render/gl/sprite_shapes.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

TEST(SpriteShapes, EveryPieceIsConvexCounterClockwiseAndInsideTheUnitSquare) {
    for (const std::string& name : SpriteShapes::Names()) {
        SCOPED_TRACE(name);
        const std::vector<ShapePiece>* pieces = SpriteShapes::Find(name);
        ASSERT_NE(pieces, nullptr);
        ASSERT_FALSE(pieces->empty());
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            const std::vector<Vec2>& p = (*pieces)[i].polygon;
            ASSERT_GE(p.size(), 3u) << "piece " << i;
            for (std::size_t k = 0; k < p.size(); ++k) {
                EXPECT_GE(Cross(p[k], p[(k + 1) % p.size()], p[(k + 2) % p.size()]), -1e-6f)
                    << "piece " << i << " turns clockwise at corner " << k + 1;
                EXPECT_LE(std::max(std::abs(p[k].x), std::abs(p[k].y)), 0.5f + 1e-4f)
                    << "piece " << i << " corner " << k << " leaves the square";
            }
        }
    }
}

}  // namespace
