#pragma once
// The sprites the game names, drawn from shapes rather than pictures: the
// gates' icons and a few plain forms. A shape is a list of convex pieces in a
// unit square (-0.5..0.5 both ways, y up), each with a colour that multiplies
// the sprite's own. Screen images fit them into their rectangle (icons keep
// their square), sprite renderers draw them as flat two-sided meshes.
//
//   Circle, Ring, RoundedRect, Pill              plain forms
//   IconDoubleShot, IconSpreadShot,              the gates' upgrades
//   IconCopterCount, IconCopterRank
//   IconCoin                                     money, as the road's coins look
//   IconHand, IconStar                           the start hint's hand, the win screen's stars
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/cpu/mesh_data.h"

namespace engine {

struct ShapePiece {
    std::vector<Vec2> polygon;  // convex, counter-clockwise
    Color color = Color::White();
};

class SpriteShapes {
public:
    // The pieces of a built-in sprite; nullptr for any other name.
    static const std::vector<ShapePiece>* Find(std::string_view name);
    // Icons keep their square on screen; plain forms stretch to their rectangle.
    static bool KeepsSquare(std::string_view name);
    static std::vector<std::string> Names();
    // Flat in the xy plane, 1 x 1. Two-sided for the opaque pass, which culls
    // back faces; one side is enough for the blended pass, which culls none
    // (and would show a second side through the first).
    static MeshData ToMesh(const std::vector<ShapePiece>& pieces, bool twoSided = true);
};

}  // namespace engine
