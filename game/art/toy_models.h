#pragma once
// The game's models, built from primitives with colours baked in: bright,
// chunky toy shapes. All face +z (forward), y up, base on or around y = 0 as
// noted, sized in world units (a rank-0 copter is about one unit long).
#include <glm/glm.hpp>

#include "engine/render/cpu/mesh_data.h"

class ToyModels {
public:
    static constexpr int kCopterRanks = 8;

    // Copter body without its main rotor; rank is clamped to 0..7. Higher ranks
    // are larger and carry more parts (guns, pods, fins). Centred on its hull.
    static engine::MeshData Copter(int rank);
    // Main rotor: hub and blades in the xz plane around the origin, spun about y
    // by the caller; blade count and span grow with rank.
    static engine::MeshData Rotor(int rank);
    // Where the rotor hangs on a copter of that rank (local position).
    static glm::vec3 RotorMount(int rank);
    // Body colour of a rank, for labels and effects that match the copter.
    static glm::vec4 RankColor(int rank);

    // Small hostile robot drone, feet at y = 0.
    static engine::MeshData Enemy();
    // Large menacing boss robot, feet at y = 0.
    static engine::MeshData Boss();
    // The tenth level's boss enemy: a wide six-legged walker tank, feet at y = 0.
    static engine::MeshData BossEnemy();
    // Chequered banner on two posts, width apart, bottom at y = 0, with a strip on the road.
    static engine::MeshData FinishLine(float width);
    // Round boss-fight ground of that radius with a rim, top at about y = 0.1.
    static engine::MeshData Arena(float radius);
    // A low white picket fence around a size.x by size.y rectangle centred on the origin.
    static engine::MeshData BaseFence(const glm::vec2& size);
    // Gate's translucent panel (size.x wide, size.y tall, bottom at y = 0) in the
    // caller's colour, alpha included; the frame is a separate opaque mesh.
    static engine::MeshData GatePanel(const glm::vec2& size, const glm::vec4& color);
    static engine::MeshData GateFrame(const glm::vec2& size);
    // Hazard barrier in yellow and black bands on a concrete foot, size given, bottom at y = 0.
    static engine::MeshData Obstacle(const glm::vec3& size);
    // Red explosive barrel, bottom at y = 0, about 0.8 tall.
    static engine::MeshData Barrel();
    // Gold coin standing upright facing +z, centred; spin it about y.
    static engine::MeshData Coin();
    // Hexagonal base tile, top face at y = 0, corner radius 1.
    static engine::MeshData HexTile(const glm::vec4& color);
    // A few building and tree variants for the scenery; variant wraps around.
    static engine::MeshData Building(int variant);
    static engine::MeshData Tree(int variant);
    // Copter bullet: a short glowing slug along z, centred.
    static engine::MeshData Bullet();
    // Flat soft disc (black, fading to clear at the rim) lying at y = 0, radius 1.
    static engine::MeshData BlobShadow();
};
