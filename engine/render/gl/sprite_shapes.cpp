#include "engine/render/gl/sprite_shapes.h"

#include <cmath>
#include <map>

namespace engine {

namespace {

using Pieces = std::vector<ShapePiece>;

// Starts at +x and stops one step short of a full turn, so the first point is not repeated: with n
// = 48 the steps are 7.5 degrees and the last point lies at 352.5.
std::vector<Vec2> Ellipse(Vec2 c, Vec2 r, int n) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * Mathf::PI * float(i) / float(n);
        p.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return p;
}

// min must lie below and left of max, or the corners may run clockwise and the winding flips.
std::vector<Vec2> Box(Vec2 min, Vec2 max) { return {min, {max.x, min.y}, max, {min.x, max.y}}; }

// The offset is added after the turn and so is not rotated itself. Positive degrees turn
// counter-clockwise: (0, 0.58) about the origin by 90 becomes (-0.58, 0). Turning does not alter
// the winding.
std::vector<Vec2> Turned(std::vector<Vec2> p, Vec2 pivot, float degrees, Vec2 offset = Vec2(0.0f)) {
    const float a = degrees * Mathf::Deg2Rad, s = std::sin(a), c = std::cos(a);
    for (Vec2& v : p) {
        const Vec2 d = v - pivot;
        v = pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c) + offset;
    }
    return p;
}

// A bullet standing on its base at the origin, point up.
std::vector<Vec2> Bullet() { return {{-0.08f, 0}, {0.08f, 0}, {0.08f, 0.42f}, {0, 0.58f}, {-0.08f, 0.42f}}; }

// A pointing hand, index finger up, every piece grown by `grow`: drawn once
// grown in a dark colour and again at size in white, it gets an outline that
// reads on the road and on the sky alike.
void AddHand(Pieces& out, float grow, Color color) {
    auto add = [&](std::vector<Vec2> p) { out.push_back({std::move(p), color}); };
    auto capsule = [&](Vec2 a, Vec2 b, float r) {
        r += grow;
        const Vec2 d = glm::normalize(b - a), n(-d.y * r, d.x * r);
        add({a - n, b - n, b + n, a + n});
        add(Ellipse(a, {r, r}, 16));
        add(Ellipse(b, {r, r}, 16));
    };
    capsule({-0.08f, 0.02f}, {-0.08f, 0.36f}, 0.075f);                              // the index finger
    for (float x : {0.05f, 0.15f, 0.24f}) capsule({x, -0.02f}, {x, 0.05f}, 0.06f);  // folded fingers
    capsule({-0.14f, -0.12f}, {-0.3f, 0.02f}, 0.06f);                               // the thumb
    add(Box({-0.18f - grow, -0.34f - grow}, {0.3f + grow, 0.02f + grow}));          // the palm
    add(Box({-0.14f - grow, -0.46f - grow}, {0.26f + grow, -0.3f}));                // the cuff
}

// A five-pointed star: a pentagon and a triangle on each of its sides.
void AddStar(Pieces& out, Color color) {
    const float outer = 0.5f, inner = 0.2f;
    std::vector<Vec2> tips, notches;
    for (int i = 0; i < 5; ++i) {
        const float a = Mathf::PI * (0.5f + 0.4f * float(i)), b = a + 0.2f * Mathf::PI;
        tips.push_back(Vec2(std::cos(a), std::sin(a)) * outer + Vec2(0, -0.04f));
        notches.push_back(Vec2(std::cos(b), std::sin(b)) * inner + Vec2(0, -0.04f));
    }
    out.push_back({notches, color});
    for (int i = 0; i < 5; ++i) out.push_back({{notches[i], notches[(i + 4) % 5], tips[i]}, color});
}

Pieces Build(std::string_view name) {
    Pieces out;
    auto add = [&](std::vector<Vec2> p) { out.push_back({std::move(p), Color::White()}); };
    if (name == "Circle" || name == "Pill") {
        // A pill has round ends; on screen the painter keeps them round at any length.
        add(Ellipse({0, 0}, {0.5f, 0.5f}, 48));
    } else if (name == "Ring") {
        const auto o = Ellipse({0, 0}, {0.5f, 0.5f}, 48), i = Ellipse({0, 0}, {0.34f, 0.34f}, 48);
        for (std::size_t k = 0; k < o.size(); ++k) {
            const std::size_t n = (k + 1) % o.size();
            add({i[k], o[k], o[n], i[n]});
        }
    } else if (name == "RoundedRect") {
        std::vector<Vec2> p;
        const float r = 0.2f, e = 0.5f - r;
        const Vec2 centres[4] = {{e, -e}, {e, e}, {-e, e}, {-e, -e}};
        for (int corner = 0; corner < 4; ++corner)
            for (int s = 0; s <= 6; ++s) {
                const float a = (-0.5f + 0.5f * float(corner) + float(s) / 12.0f) * Mathf::PI;
                p.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * r);
            }
        add(std::move(p));
    } else if (name == "IconCoin") {
        // The road's coin seen face on: a darker rim, a bright face, a slot.
        out.push_back({Ellipse({0, 0}, {0.5f, 0.5f}, 40), Color(0.75f, 0.52f, 0.0f, 1.0f)});
        out.push_back({Ellipse({0, 0}, {0.4f, 0.4f}, 40), Color(1.0f, 0.82f, 0.12f, 1.0f)});
        out.push_back({Ellipse({-0.1f, 0.12f}, {0.14f, 0.1f}, 16), Color(1.0f, 0.93f, 0.55f, 1.0f)});
        out.push_back({Box({-0.06f, -0.22f}, {0.06f, 0.22f}), Color(0.8f, 0.56f, 0.0f, 1.0f)});
    } else if (name == "IconDoubleShot") {
        add(Turned(Bullet(), {0, 0}, 0, {-0.15f, -0.3f}));
        add(Turned(Bullet(), {0, 0}, 0, {0.15f, -0.3f}));
    } else if (name == "IconSpreadShot") {
        for (float angle : {32.0f, 0.0f, -32.0f}) add(Turned(Bullet(), {0, 0}, angle, {0, -0.34f}));
    } else if (name == "IconCopterRank") {
        // Two chevrons pointing up: a rank higher.
        for (float apex : {0.44f, 0.04f}) {
            const float t = 0.14f, drop = 0.3f, w = 0.38f;
            add({{-w, apex - drop - t}, {0, apex - t}, {0, apex}, {-w, apex - drop}});
            add({{0, apex - t}, {w, apex - drop - t}, {w, apex - drop}, {0, apex}});
        }
    } else if (name == "IconHand") {
        AddHand(out, 0.035f, Color(0.12f, 0.14f, 0.2f, 1.0f));
        AddHand(out, 0.0f, Color::White());
    } else if (name == "IconStar") {
        AddStar(out, Color::White());
    } else if (name == "IconCopterCount") {
        // A copter and a plus: one more.
        add(Ellipse({-0.1f, -0.06f}, {0.24f, 0.16f}, 24));
        add(Box({0.08f, -0.06f}, {0.4f, 0.0f}));
        add(Box({0.34f, -0.06f}, {0.4f, 0.1f}));
        add(Box({-0.13f, 0.08f}, {-0.07f, 0.17f}));
        add(Box({-0.42f, 0.14f}, {0.22f, 0.19f}));
        add(Box({-0.32f, -0.32f}, {0.12f, -0.27f}));
        add(Box({-0.22f, -0.28f}, {-0.18f, -0.2f}));
        add(Box({-0.02f, -0.28f}, {0.02f, -0.2f}));
        add(Box({0.19f, 0.31f}, {0.45f, 0.39f}));
        add(Box({0.28f, 0.22f}, {0.36f, 0.48f}));
    } else if (name == "IconGear") {
        // A toothed wheel with a hole: the settings.
        const int n = 32;
        const auto o = Ellipse({0, 0}, {0.36f, 0.36f}, n), i = Ellipse({0, 0}, {0.16f, 0.16f}, n);
        for (int k = 0; k < n; ++k) {
            const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % n);
            add({i[a], o[a], o[b], i[b]});
        }
        for (int tooth = 0; tooth < 8; ++tooth)
            add(Turned({{-0.075f, 0.3f}, {0.075f, 0.3f}, {0.06f, 0.48f}, {-0.06f, 0.48f}}, {0, 0},
                       45.0f * float(tooth)));
    }
    return out;
}

}  // namespace

const std::vector<ShapePiece>* SpriteShapes::Find(std::string_view name) {
    static const std::map<std::string, Pieces, std::less<>> shapes = [] {
        std::map<std::string, Pieces, std::less<>> m;
        for (const char* n : {"Circle", "Ring", "RoundedRect", "Pill", "IconCoin", "IconDoubleShot", "IconSpreadShot",
                              "IconCopterCount", "IconCopterRank", "IconGear", "IconHand", "IconStar"})
            m[n] = Build(n);
        return m;
    }();
    auto it = shapes.find(name);
    return it == shapes.end() ? nullptr : &it->second;
}

// rfind from position 0 is a prefix test. The lookup then rules out names that merely begin with
// Icon.
bool SpriteShapes::KeepsSquare(std::string_view name) { return name.rfind("Icon", 0) == 0 && Find(name); }

std::vector<std::string> SpriteShapes::Names() {
    return {"Circle",         "Ring",           "RoundedRect",    "Pill",
            "IconCoin",       "IconDoubleShot", "IconSpreadShot", "IconCopterCount",
            "IconCopterRank", "IconGear",       "IconHand",       "IconStar"};
}

MeshData SpriteShapes::ToMesh(const std::vector<ShapePiece>& pieces, bool twoSided) {
    MeshData m;
    for (const ShapePiece& piece : pieces) {
        const auto& p = piece.polygon;
        if (p.size() < 3) continue;
        const glm::vec4 c = piece.color.ToVec4();
        // Each side gets its own vertices so its normal faces the way it is seen.
        for (float side : {-1.0f, 1.0f}) {
            if (!twoSided && side > 0) continue;
            const auto base = static_cast<std::uint32_t>(m.positions.size());
            for (const Vec2& v : p) {
                m.positions.push_back({v.x, v.y, 0.0f});
                m.normals.push_back({0, 0, side});
                m.colors.push_back(c);
            }
            for (std::uint32_t i = 1; i + 1 < p.size(); ++i) {
                // Counter-clockwise in xy winds towards +z; the -z side is wound the other way.
                if (side > 0) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
                else m.indices.insert(m.indices.end(), {base, base + i + 1, base + i});
            }
        }
    }
    return m;
}

}  // namespace engine
