/*
 * Builds each model as one mesh by appending coloured primitives, mostly through Add, which places
 * a part by position, angles in degrees and scale. Up is y and fronts face +z. Mirrored parts come
 * from loops where side is -1 and then 1, multiplying x offsets and roll angles alike. Copter,
 * Rotor and RotorMount take their size from RankScale, so a change there keeps them fitting
 * together. The builders keep no state between calls beyond constant colour tables.
 */
#include "game/art/toy_models.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/cpu/mesh_builder.h"

using namespace engine;

namespace {

using MB = MeshBuilder;

glm::vec4 Rgb(int hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}

const glm::vec4 kGlass = Rgb(0x9fe7ff);
const glm::vec4 kDark = Rgb(0x2b2f3a);
const glm::vec4 kMetal = Rgb(0xb8c0cc);
const glm::vec4 kWhite = Rgb(0xf4f4f4);
const glm::vec4 kYellow = Rgb(0xffd23f);
const glm::vec4 kGold = Rgb(0xffc21a);

// Ranks outside the table fold onto its ends, so -1 becomes 0 and 12 becomes 7; the palette lookup
// relies on this to stay in range.
int ClampRank(int rank) { return std::clamp(rank, 0, ToyModels::kCopterRanks - 1); }

// Grows by nine hundredths of the base size per rank: 1 at rank 0, 1.27 at rank 3, 1.63 at rank 7.
float RankScale(int rank) { return 1.0f + 0.09f * static_cast<float>(ClampRank(rank)); }

void Add(MeshData& into, const MeshData& part, const glm::vec3& pos, const glm::vec3& euler = glm::vec3(0.0f),
         const glm::vec3& scale = glm::vec3(1.0f)) {
    MB::Append(into, part, MB::Trs(pos, euler, scale));
}

}  // namespace

glm::vec4 ToyModels::RankColor(int rank) {
    // One colour per rank. Raising kCopterRanks without adding colours here would still compile,
    // and the new ranks would come out black, since the missing entries are zero.
    static const std::array<int, kCopterRanks> palette = {0x7ed957, 0x3fa9ff, 0xff9a1f, 0xff4b4b,
                                                          0xa461ff, 0xff5fb8, 0x1fd6c1, 0xffcc00};
    return Rgb(palette[static_cast<std::size_t>(ClampRank(rank))]);
}

MeshData ToyModels::Copter(int rank) {
    rank = ClampRank(rank);
    const glm::vec4 body = RankColor(rank);
    // Darkens the colour channels to 60 per cent but keeps alpha at 1; scaling the whole vector
    // would make the trim see-through.
    const glm::vec4 trim = glm::vec4(glm::vec3(body) * 0.6f, 1.0f);
    MeshData m;
    // Hull: a squashed ball with a glass nose.
    Add(m, MB::Sphere(0.3f, 8, 5, body), {0, 0, 0}, {}, {1.0f, 0.85f, 1.25f});
    // The glass reaches z = 0.2 + 0.2 * 0.9 = 0.38 against the hull's 0.3 * 1.25 = 0.375, so it
    // just breaks through at the nose.
    Add(m, MB::Sphere(0.2f, 8, 4, kGlass), {0, 0.06f, 0.2f}, {}, {1.0f, 0.8f, 0.9f});
    // Tail boom, fin and tail rotor disc.
    Add(m, MB::Box({0.1f, 0.1f, 0.55f}, body), {0, 0.05f, -0.55f});
    Add(m, MB::Box({0.04f, 0.22f, 0.14f}, trim), {0, 0.16f, -0.8f});
    // Cylinders stand along y; the quarter turn about z lays this one's axis along x, so the disc
    // faces sideways.
    Add(m, MB::Cylinder(0.09f, 0.02f, 6, kMetal), {0.06f, 0.1f, -0.8f}, {0, 0, 90});
    // Skids and their struts.
    for (float side : {-1.0f, 1.0f}) {
        Add(m, MB::Box({0.04f, 0.04f, 0.6f}, kDark), {side * 0.2f, -0.32f, 0});
        // The roll follows side, so both struts lean outwards at the bottom and meet the skids at
        // 0.2.
        Add(m, MB::Box({0.03f, 0.14f, 0.03f}, kDark), {side * 0.17f, -0.24f, 0.14f}, {0, 0, side * 20});
        Add(m, MB::Box({0.03f, 0.14f, 0.03f}, kDark), {side * 0.17f, -0.24f, -0.14f}, {0, 0, side * 20});
    }
    // Rotor mast.
    Add(m, MB::Cylinder(0.04f, 0.12f, 6, kMetal), {0, 0.3f, 0});
    // Higher ranks arm up: guns from 2, side pods from 4, twin guns and armour from 6, a crest at 7.
    if (rank >= 1) {
        Add(m, MB::Box({0.5f, 0.04f, 0.12f}, trim), {0, -0.05f, 0.02f});
    }
    // These tests are thresholds, not separate cases, so parts add up: rank 4 has the bar of rank
    // 1, the guns of 2, the yellow plate of 3 and its own pods.
    if (rank >= 2) {
        for (float side : {-1.0f, 1.0f})
            Add(m, MB::Cylinder(0.035f, 0.32f, 6, kDark), {side * 0.26f, -0.08f, 0.16f}, {90, 0, 0});
    }
    if (rank >= 3) {
        Add(m, MB::Box({0.16f, 0.06f, 0.3f}, kYellow), {0, 0.26f, -0.05f});
    }
    if (rank >= 4) {
        for (float side : {-1.0f, 1.0f}) {
            Add(m, MB::Box({0.2f, 0.03f, 0.16f}, body), {side * 0.38f, -0.06f, 0});
            Add(m, MB::Cylinder(0.06f, 0.3f, 6, kWhite), {side * 0.48f, -0.1f, 0.02f}, {90, 0, 0});
            // The pod's front is at 0.02 + 0.15 = 0.17, and this cone, 0.1 long and centred at
            // 0.22, starts right there. Moving or lengthening the pod means moving the tip too.
            Add(m, MB::Cone(0.06f, 0.1f, 6, Rgb(0xff3b30)), {side * 0.48f, -0.1f, 0.22f}, {90, 0, 0});
        }
    }
    if (rank >= 5) {
        for (float side : {-1.0f, 1.0f}) Add(m, MB::Box({0.22f, 0.03f, 0.1f}, trim), {side * 0.13f, 0.08f, -0.8f});
    }
    if (rank >= 6) {
        for (float side : {-1.0f, 1.0f}) {
            // Lower and further out than the first pair, which rank 6 also carries, so the barrels
            // do not merge.
            Add(m, MB::Cylinder(0.03f, 0.36f, 6, kDark), {side * 0.36f, -0.14f, 0.18f}, {90, 0, 0});
            Add(m, MB::Box({0.06f, 0.22f, 0.4f}, trim), {side * 0.28f, 0.02f, -0.02f});
        }
    }
    if (rank >= 7) {
        Add(m, MB::Cone(0.08f, 0.22f, 5, kGold), {0, 0.42f, -0.72f}, {-25, 0, 0});
        Add(m, MB::Ring(0.12f, 0.025f, 10, 4, kGold), {0, 0.24f, 0});
    }
    // Scaling the finished model in one go lets the offsets above be written for rank 0; gaps grow
    // with the parts.
    const float s = RankScale(rank);
    MeshData scaled;
    MB::Append(scaled, m, MB::Trs({0, 0, 0}, {}, glm::vec3(s)));
    return scaled;
}

MeshData ToyModels::Rotor(int rank) {
    rank = ClampRank(rank);
    // Integer division gives two blades for ranks 0 to 2, three for 3 to 5 and four for 6 and 7.
    const int blades = 2 + rank / 3;
    // Only the blade length follows the rank; the hub and the blades' width stay the same. Rank 7
    // gives 0.75 * 1.63 = 1.22.
    const float span = 0.75f * RankScale(rank);
    MeshData m;
    Add(m, MB::Cylinder(0.06f, 0.05f, 8, kDark), {0, 0, 0});
    for (int i = 0; i < blades; ++i) {
        float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(blades);
        MeshData blade = MB::Box({0.09f, 0.015f, span}, i == 0 ? Rgb(0x444955) : kDark);
        // Read right to left: the blade first moves out by half its length, so its root lies at
        // the hub, and then turns about the hub. A single Add would turn it about its own middle
        // and leave the blades crossing off centre.
        MB::Append(m, blade, MB::Trs({0, 0, 0}, {0, yaw, 0}) * MB::Trs({0, 0, span * 0.5f}));
    }
    return m;
}

// The unscaled mast ends at 0.3 + 0.06 = 0.36, so a rotor placed at 0.37 has its hub, 0.05 thick,
// sitting over the mast's tip. It scales as the body does: 0.37 * 1.63 = 0.60 at rank 7.
glm::vec3 ToyModels::RotorMount(int rank) { return glm::vec3(0.0f, 0.37f, 0.0f) * RankScale(rank); }

MeshData ToyModels::Enemy() {
    const glm::vec4 shell = Rgb(0x5b2a86);
    const glm::vec4 eye = Rgb(0xff2e2e);
    MeshData m;
    // Squat walker: two legs, a boxy body, a head with a glowing eye and spiky ears.
    for (float side : {-1.0f, 1.0f}) {
        Add(m, MB::Box({0.14f, 0.3f, 0.16f}, kDark), {side * 0.16f, 0.15f, 0});
        // The sole is at 0.03 - 0.03 = 0, so the model's origin is on the ground between its feet.
        Add(m, MB::Box({0.18f, 0.06f, 0.26f}, kDark), {side * 0.16f, 0.03f, 0.04f});
        Add(m, MB::Box({0.1f, 0.32f, 0.1f}, shell), {side * 0.34f, 0.52f, 0.04f}, {0, 0, side * 12});
        Add(m, MB::Sphere(0.07f, 6, 3, kMetal), {side * 0.38f, 0.34f, 0.06f});
        // The roll is opposite in sign to the arms': it tips the upper end outwards, where the
        // arms swing their lower end out.
        Add(m, MB::Cone(0.05f, 0.16f, 4, eye), {side * 0.15f, 1.02f, 0}, {0, 0, -side * 20});
    }
    Add(m, MB::Box({0.5f, 0.42f, 0.36f}, shell), {0, 0.5f, 0});
    Add(m, MB::Box({0.36f, 0.24f, 0.3f}, Rgb(0x7a3fb0)), {0, 0.84f, 0});
    // The head's front is at z = 0.15 and this plate spans 0.14 to 0.18. Sinking it a little
    // avoids two faces in one plane, which would flicker; other face and chest details are set the
    // same way.
    Add(m, MB::Box({0.22f, 0.07f, 0.04f}, eye), {0, 0.86f, 0.16f});
    Add(m, MB::Box({0.3f, 0.1f, 0.04f}, kYellow), {0, 0.5f, 0.19f});
    return m;
}

MeshData ToyModels::Boss() {
    const glm::vec4 shell = Rgb(0x3a1020);
    const glm::vec4 plate = Rgb(0x8b1e2e);
    const glm::vec4 eye = Rgb(0xffe14d);
    MeshData m;
    for (float side : {-1.0f, 1.0f}) {
        // Legs and feet.
        Add(m, MB::Box({0.5f, 1.0f, 0.5f}, kDark), {side * 0.55f, 0.5f, 0});
        Add(m, MB::Box({0.6f, 0.2f, 0.8f}, shell), {side * 0.55f, 0.1f, 0.12f});
        // Shoulders, arms and arm cannons.
        Add(m, MB::Sphere(0.38f, 8, 4, plate), {side * 1.05f, 2.0f, 0});
        Add(m, MB::Box({0.36f, 1.0f, 0.36f}, shell), {side * 1.15f, 1.45f, 0.05f}, {0, 0, side * 8});
        Add(m, MB::Cylinder(0.2f, 0.9f, 8, kMetal), {side * 1.2f, 1.0f, 0.35f}, {90, 0, 0});
        // The barrel ends at 0.35 + 0.45 = 0.8 and this muzzle spans 0.76 to 0.88, so it overlaps
        // the barrel and still shows in front.
        Add(m, MB::Cylinder(0.12f, 0.12f, 8, Rgb(0xff5a00)), {side * 1.2f, 1.0f, 0.82f}, {90, 0, 0});
        // Horns.
        Add(m, MB::Cone(0.16f, 0.6f, 6, kWhite), {side * 0.42f, 3.05f, 0}, {0, 0, -side * 30});
        // Spikes down the back.
        Add(m, MB::Cone(0.12f, 0.4f, 4, plate), {side * 0.3f, 2.4f, -0.55f}, {-60, 0, 0});
    }
    // The underside, 1.65 - 0.65 = 1.0, rests on the tops of the legs; a change of leg height must
    // move everything above.
    Add(m, MB::Box({1.7f, 1.3f, 1.0f}, shell), {0, 1.65f, 0});
    Add(m, MB::Box({1.2f, 0.7f, 0.1f}, plate), {0, 1.7f, 0.52f});
    Add(m, MB::Box({0.9f, 0.6f, 0.8f}, plate), {0, 2.6f, 0.05f});
    Add(m, MB::Box({0.6f, 0.12f, 0.06f}, eye), {0, 2.66f, 0.46f});
    Add(m, MB::Box({0.5f, 0.1f, 0.06f}, kDark), {0, 2.42f, 0.46f});
    return m;
}

MeshData ToyModels::BossEnemy() {
    const glm::vec4 hull = Rgb(0x1f5f3a);
    const glm::vec4 armour = Rgb(0xff8a00);
    const glm::vec4 eye = Rgb(0x7dff3a);
    MeshData m;
    // A six-legged walker tank, wide and low, so it never reads as the upright
    // finish boss: green hull, orange armour, a twin cannon and a glowing visor.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-0.9f, 0.0f, 0.9f}) {
            // The roll runs against side, so the outer end drops by 0.45 * sin 25 = 0.19, from
            // 1.05 to 0.86, and ends inside the shin, whose top is at 1.0.
            Add(m, MB::Box({0.9f, 0.22f, 0.22f}, kDark), {side * 1.35f, 1.05f, z}, {0, 0, side * -25});
            Add(m, MB::Box({0.22f, 1.0f, 0.22f}, kDark), {side * 1.85f, 0.5f, z});
            Add(m, MB::Box({0.4f, 0.12f, 0.4f}, armour), {side * 1.85f, 0.06f, z});
        }
    Add(m, MB::Box({2.2f, 0.8f, 2.6f}, hull), {0, 1.2f, 0});
    // Overhangs the hull by 0.1 on each edge and sinks 0.02 into its top at 1.6, leaving no gap.
    Add(m, MB::Box({2.4f, 0.16f, 2.8f}, armour), {0, 1.66f, 0});
    Add(m, MB::Sphere(0.75f, 10, 5, hull), {0, 1.9f, -0.2f});
    Add(m, MB::Box({0.9f, 0.16f, 0.08f}, eye), {0, 2.05f, 0.52f});
    for (float side : {-1.0f, 1.0f}) {
        Add(m, MB::Cylinder(0.14f, 1.3f, 8, kMetal), {side * 0.25f, 1.9f, 1.05f}, {90, 0, 0});
        // Centred on the barrel's end, 1.05 + 0.65 = 1.7, and wider than it, so it wraps the
        // muzzle as a collar.
        Add(m, MB::Cylinder(0.17f, 0.14f, 8, armour), {side * 0.25f, 1.9f, 1.7f}, {90, 0, 0});
        Add(m, MB::Cone(0.14f, 0.5f, 4, armour), {side * 0.9f, 1.95f, -1.0f}, {-30, 0, 0});
    }
    return m;
}

MeshData ToyModels::FinishLine(float width) {
    constexpr float kStripLift = 0.04f, kStripThickness = 0.03f;
    MeshData m;
    // A chequered banner on two posts across the track, with a strip on the road.
    const float post = 0.2f, height = 4.2f, banner = 0.8f;
    for (float side : {-1.0f, 1.0f}) {
        // Posts are centred on the ends of the width, so half of each post stands beyond it and
        // the banner runs into both.
        Add(m, MB::Box({post, height, post}, kWhite), {side * width * 0.5f, height * 0.5f, 0});
        Add(m, MB::Sphere(0.22f, 8, 4, Rgb(0xff3b30)), {side * width * 0.5f, height + 0.15f, 0});
    }
    // Aims at squares half a unit wide, with at least four columns. Width 9 gives 18; width 1
    // gives 4 rather than 2. The next line stretches them to fill the width exactly, so 9.3 gives
    // 18 columns of about 0.517.
    const int cols = std::max(4, static_cast<int>(width / 0.5f));
    const float cw = width / static_cast<float>(cols);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < cols; ++i) {
            // Column plus row decides the colour, so the second row starts with the other one and
            // the squares alternate both ways.
            const glm::vec4 c = ((i + row) % 2 == 0) ? kWhite : Rgb(0x111111);
            const float x = -width * 0.5f + cw * (static_cast<float>(i) + 0.5f);
            // Row centres lie at 4.2 - 0.2 = 4.0 and 4.2 - 0.6 = 3.6, each row 0.4 high, so the
            // banner hangs from 4.2 down to 3.4.
            Add(m, MB::Box({cw, banner * 0.5f, 0.08f}, c), {x, height - banner * (0.25f + 0.5f * row), 0});
            // Clear of the road's deck and its dashes by more than the depth
            // buffer resolves at the finish's distance, or the squares flicker.
            Add(m, MB::Box({cw, kStripThickness, 0.5f}, c),
                {x, kStripLift + kStripThickness * 0.5f, 0.25f - 0.5f * row});
        }
    return m;
}

MeshData ToyModels::BaseFence(const glm::vec2& size) {
    MeshData m;
    // Posts about every two units, two rails between them, and a red cap on each
    // corner so the base's edge reads from the camera high above it.
    constexpr float kPost = 0.22f, kHeight = 1.1f, kRail = 0.12f;
    const glm::vec2 half = size * 0.5f;
    // Axis 0 runs along x at the two z edges, axis 1 along z at the two x edges; size.y is
    // therefore a depth on the ground, not a height.
    for (int axis = 0; axis < 2; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const float length = axis == 0 ? size.x : size.y;
            // A side of length 5 gets 3 posts, 2.5 apart. The minimum of two puts a post at each
            // end of a short side and keeps the division by posts - 1 below from being by zero.
            const int posts = std::max(2, static_cast<int>(length / 2.0f) + 1);
            for (int i = 0; i < posts; ++i) {
                const float t = -0.5f * length + length * static_cast<float>(i) / static_cast<float>(posts - 1);
                const glm::vec3 at = axis == 0 ? glm::vec3(t, 0, side * half.y) : glm::vec3(side * half.x, 0, t);
                Add(m, MB::Box({kPost, kHeight, kPost}, kWhite), at + glm::vec3(0, kHeight * 0.5f, 0));
            }
            for (float y : {0.45f, 0.9f}) {
                // The rail's long dimension swaps with the axis, and its thin one always points
                // across the fence.
                const glm::vec3 rail =
                    axis == 0 ? glm::vec3(length, kRail, kRail * 0.6f) : glm::vec3(kRail * 0.6f, kRail, length);
                const glm::vec3 at = axis == 0 ? glm::vec3(0, y, side * half.y) : glm::vec3(side * half.x, y, 0);
                Add(m, MB::Box(rail, kWhite), at);
            }
        }
    // The caps start at kHeight, right on the corner posts, and are 1.6 times as wide.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            Add(m, MB::Box({kPost * 1.6f, 0.2f, kPost * 1.6f}, Rgb(0xff3b30)),
                {sx * half.x, kHeight + 0.1f, sz * half.y});
    return m;
}

MeshData ToyModels::Arena(float radius) {
    MeshData m;
    // A round fighting ground with a raised rim and bright corner lights.
    Add(m, MB::Cylinder(radius, 0.1f, 32, Rgb(0x4a4f63)), {0, 0.05f, 0});
    // The floor's top is at 0.1 and this disc's at 0.12, so the inner circle shows above it
    // instead of sharing its plane.
    Add(m, MB::Cylinder(radius * 0.7f, 0.02f, 32, Rgb(0x5c6278)), {0, 0.11f, 0});
    Add(m, MB::Ring(radius, 0.18f, 32, 6, Rgb(0xffc400)), {0, 0.16f, 0});
    for (int i = 0; i < 8; ++i) {
        // An eighth of a full turn in radians, as std::cos and std::sin expect, unlike the degrees
        // Add takes. Light 2 lands at x = 0, z = radius.
        const float a = static_cast<float>(i) * 0.7853982f;
        Add(m, MB::Cylinder(0.12f, 0.9f, 6, kDark), {std::cos(a) * radius, 0.45f, std::sin(a) * radius});
        Add(m, MB::Sphere(0.2f, 6, 3, Rgb(0xff3b30)), {std::cos(a) * radius, 0.95f, std::sin(a) * radius});
    }
    return m;
}

MeshData ToyModels::GatePanel(const glm::vec2& size, const glm::vec4& color) {
    // A thin slab in bands up its height, so a bend over the height shows; one
    // skin with no faces inside, since the panel is seen through.
    constexpr int kBands = 8;
    constexpr float kThickness = 0.04f;
    // A panel 3 high has bands of 0.375. More bands bend more smoothly but add four quads each.
    const float band = size.y / kBands;
    MeshData m;
    for (int i = 0; i < kBands; ++i) {
        const float y = band * (static_cast<float>(i) + 0.5f);
        // An unturned quad faces -z, so it serves as this side as it is; the others get the turn
        // that points them outwards: 180 for the back, 90 and -90 for the edges.
        Add(m, MB::Quad({size.x, band}, color), {0, y, -kThickness * 0.5f});
        Add(m, MB::Quad({size.x, band}, color), {0, y, kThickness * 0.5f}, {0, 180, 0});
        Add(m, MB::Quad({kThickness, band}, color), {-size.x * 0.5f, y, 0}, {0, 90, 0});
        Add(m, MB::Quad({kThickness, band}, color), {size.x * 0.5f, y, 0}, {0, -90, 0});
    }
    // The end faces are added once for the whole slab, as one per band would put faces inside it.
    Add(m, MB::Quad({size.x, kThickness}, color), {0, size.y, 0}, {90, 0, 0});
    Add(m, MB::Quad({size.x, kThickness}, color), {0, 0, 0}, {-90, 0, 0});
    return m;
}

MeshData ToyModels::GateFrame(const glm::vec2& size) {
    MeshData m;
    const float post = 0.14f;
    for (float side : {-1.0f, 1.0f}) {
        // The posts' inner edges are at size.x / 2, so size is the clear opening: for 3 wide,
        // posts 0.14 thick are centred at 1.57. They rise past size.y by one post, level with the
        // top of the beam.
        Add(m, MB::Box({post, size.y + post, post}, kWhite),
            {side * (size.x + post) * 0.5f, (size.y + post) * 0.5f, 0});
        Add(m, MB::Sphere(post, 6, 3, kYellow), {side * (size.x + post) * 0.5f, size.y + post * 1.5f, 0});
    }
    Add(m, MB::Box({size.x + post * 2.0f, post, post}, kWhite), {0, size.y + post * 0.5f, 0});
    return m;
}

MeshData ToyModels::Obstacle(const glm::vec3& size) {
    MeshData m;
    // A road barrier in yellow and black hazard bands, kept apart from the track's
    // red and white kerbs, on a grey concrete foot with two warning lamps on top.
    const float foot = std::min(0.25f, size.y * 0.2f);
    Add(m, MB::Box({size.x + 0.1f, foot, size.z + 0.2f}, Rgb(0x8a8f99)), {0, foot * 0.5f, 0});
    const float h = size.y - foot;
    // Rounds to the nearest whole number of bands, at least three. Width 2 gives 5 bands of 0.4,
    // and an odd number like this ends in yellow on both sides.
    const int bands = std::max(3, static_cast<int>(std::lround(size.x / 0.4f)));
    const float w = size.x / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i) {
        const glm::vec4 c = (i % 2 == 0) ? Rgb(0xffc400) : Rgb(0x1b1b1f);
        Add(m, MB::Box({w, h, size.z}, c), {-size.x * 0.5f + w * (static_cast<float>(i) + 0.5f), foot + h * 0.5f, 0});
    }
    Add(m, MB::Box({size.x + 0.06f, 0.1f, size.z + 0.06f}, Rgb(0x1b1b1f)), {0, size.y - 0.05f, 0});
    // The lamps reach 0.14 + 0.1 = 0.24 above size.y, so the mesh is taller than the size asked
    // for, just as its foot is wider.
    for (float side : {-1.0f, 1.0f})
        Add(m, MB::Sphere(0.14f, 8, 4, Rgb(0xff4d00)), {side * (size.x * 0.5f - 0.18f), size.y + 0.1f, 0});
    return m;
}

MeshData ToyModels::Barrel() {
    const glm::vec4 red = Rgb(0xe32222);
    MeshData m;
    Add(m, MB::Cylinder(0.3f, 0.8f, 10, red), {0, 0.4f, 0});
    // Hoops of radius 0.315 stand 0.015 proud of the barrel's 0.3, enough to show as bands.
    for (float y : {0.12f, 0.68f}) Add(m, MB::Cylinder(0.315f, 0.06f, 10, Rgb(0x8c1010)), {0, y, 0});
    Add(m, MB::Cylinder(0.2f, 0.03f, 10, kYellow), {0, 0.8f, 0});
    // A warning panel on the front.
    Add(m, MB::Box({0.26f, 0.22f, 0.04f}, kYellow), {0, 0.4f, 0.29f});
    // The panel's front is at 0.31 and this mark spans 0.305 to 0.325, so it stays visible on top.
    Add(m, MB::Box({0.06f, 0.12f, 0.02f}, kDark), {0, 0.42f, 0.315f});
    return m;
}

MeshData ToyModels::Coin() {
    MeshData m;
    // The turn about x stands the coin on edge with its faces along z. It is centred on the
    // origin, so whatever places it must allow for its radius above the ground.
    Add(m, MB::Cylinder(0.3f, 0.06f, 12, kGold), {0, 0, 0}, {90, 0, 0});
    Add(m, MB::Ring(0.3f, 0.045f, 12, 4, Rgb(0xffe066)), {0, 0, 0}, {90, 0, 0});
    // Deeper than the coin, 0.1 against 0.06, so one box shows on both faces.
    Add(m, MB::Box({0.08f, 0.26f, 0.1f}, Rgb(0xe0a000)), {0, 0, 0});
    return m;
}

MeshData ToyModels::HexTile(const glm::vec4& color) {
    MeshData m;
    // Shades the rim to 70 per cent and keeps the caller's alpha, so a translucent tile is
    // translucent throughout.
    const glm::vec4 side = glm::vec4(glm::vec3(color) * 0.7f, color.a);
    Add(m, MB::HexagonPrism(1.0f, 0.2f, side), {0, -0.15f, 0});
    // The top is at -0.05 + 0.05 = 0, so things placed at the tile's height stand on its surface.
    // It is narrower than the base, which leaves a darker border.
    Add(m, MB::HexagonPrism(0.92f, 0.1f, color), {0, -0.05f, 0});
    return m;
}

MeshData ToyModels::Building(int variant) {
    static const std::array<int, 4> walls = {0xf2e6d0, 0xcfe3f2, 0xf6d2d2, 0xdcf2cf};
    static const std::array<int, 4> roofs = {0xd0533b, 0x3b6fd0, 0x8c3bd0, 0x3bd06b};
    // In C++ the remainder of a negative number is negative, so 4 is added before the second one:
    // -1 gives 3, and 5 gives 1. The result indexes both tables.
    const auto v = static_cast<std::size_t>(((variant % 4) + 4) % 4);
    // Heights run 1.5, 2.25, 3 and 3.75. Each step is one window row's spacing, so the loop below
    // yields one to four rows.
    const float height = 1.5f + 0.75f * static_cast<float>(v);
    MeshData m;
    Add(m, MB::Box({1.6f, height, 1.6f}, Rgb(walls[v])), {0, height * 0.5f, 0});
    // Windows on the front and sides, a floor apart.
    for (float y = 0.6f; y < height - 0.3f; y += 0.75f) {
        for (float x : {-0.45f, 0.45f}) {
            Add(m, MB::Box({0.34f, 0.4f, 0.04f}, kGlass), {x, y, 0.81f});
            // The window offset x serves as z on the side walls; the back gets no windows.
            Add(m, MB::Box({0.04f, 0.4f, 0.34f}, kGlass), {0.81f, y, x});
            Add(m, MB::Box({0.04f, 0.4f, 0.34f}, kGlass), {-0.81f, y, x});
        }
    }
    // A four-sided cone has its corners on the axes until the 45 degree turn brings them over the
    // walls' corners. They then reach 1.25 * 0.707 = 0.88 against the walls' 0.8, which makes the
    // eaves.
    if (v % 2 == 0) Add(m, MB::Cone(1.25f, 0.8f, 4, Rgb(roofs[v])), {0, height + 0.4f, 0}, {0, 45, 0});
    else Add(m, MB::Box({1.75f, 0.15f, 1.75f}, Rgb(roofs[v])), {0, height + 0.075f, 0});
    return m;
}

MeshData ToyModels::Tree(int variant) {
    // Wraps negative variants as Building does: -1 gives 2.
    const auto v = ((variant % 3) + 3) % 3;
    const glm::vec4 trunk = Rgb(0x8b5a2b);
    MeshData m;
    Add(m, MB::Cylinder(0.1f, 0.6f, 6, trunk), {0, 0.3f, 0});
    if (v == 0) {
        // The lower cone starts at 0.9 - 0.4 = 0.5, below the trunk's top at 0.6, so no gap shows;
        // the round crowns also overlap the trunk.
        Add(m, MB::Cone(0.5f, 0.8f, 7, Rgb(0x2fa84f)), {0, 0.9f, 0});
        Add(m, MB::Cone(0.38f, 0.65f, 7, Rgb(0x3cc25e)), {0, 1.35f, 0});
    } else if (v == 1) {
        Add(m, MB::Sphere(0.5f, 7, 4, Rgb(0x57c43d)), {0, 1.0f, 0});
    } else {
        Add(m, MB::Sphere(0.35f, 6, 4, Rgb(0x7fd14a)), {-0.15f, 0.85f, 0});
        Add(m, MB::Sphere(0.3f, 6, 4, Rgb(0x4fb83a)), {0.18f, 1.1f, 0.05f});
    }
    return m;
}

MeshData ToyModels::Bullet() {
    // Thousands fly at once, so a bullet is a stretched eight-face diamond.
    MeshData m;
    // The right-hand matrix acts first, turning the ball 45 degrees before it is stretched
    // threefold along z. In the other order the long axis would point diagonally, off the line of
    // z.
    MB::Append(m, MB::Sphere(0.06f, 4, 2, Rgb(0xffe14d)),
               MB::Trs({0, 0, 0}, {}, {1, 1, 3}) * MB::Trs({0, 0, 0}, {0, 45, 0}));
    return m;
}

// Both colours are black and differ only in alpha, 0.45 and 0, so the blend between them fades
// without a tint. With radius 1, the object's scale is the shadow's radius.
MeshData ToyModels::BlobShadow() { return MB::Disc(1.0f, 16, glm::vec4(0, 0, 0, 0.45f), glm::vec4(0, 0, 0, 0.0f)); }
