/*
 * Builds primitive meshes triangle by triangle and merges them into larger ones. Each shape
 * computes its corners and hands them to an Emitter, which writes positions, normals, colours and
 * indices in step. Closed shapes go through the Convex calls, which fix the winding from an
 * interior point; flat ones have no inside and must list their corners in the right order
 * themselves. Append then copies a finished part into another mesh under a transform, commonly one
 * made by Trs.
 */
#include "engine/render/cpu/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

constexpr float kTau = 6.28318530717958647692f;

// Flat-shaded emission: each face gets its own vertices and normal.
struct Emitter {
    // The mesh is borrowed, so it must outlive the emitter; each shape keeps both on its own
    // stack.
    MeshData& mesh;
    glm::vec4 color;

    void Tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) { Tri(a, b, c, color, color, color); }

    void Tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& ca, const glm::vec4& cb,
             const glm::vec4& cc) {
        // The length of this cross product is twice the triangle's area, so the test below drops
        // triangles with next to no area before the division by it.
        glm::vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;  // poles and zero-sized parts make slivers; drop them
        n /= len;
        // Taken before the pushes, so it is the index of this triangle's first vertex: the second
        // triangle of a mesh gets 3, 4, 5.
        auto base = static_cast<std::uint32_t>(mesh.positions.size());
        // push_back rather than insert of a list: GCC 12 at -O3 misreads the latter as an overflow.
        mesh.positions.push_back(a);
        mesh.positions.push_back(b);
        mesh.positions.push_back(c);
        for (int k = 0; k < 3; ++k) mesh.normals.push_back(n);
        mesh.colors.push_back(ca);
        mesh.colors.push_back(cb);
        mesh.colors.push_back(cc);
        for (std::uint32_t k = 0; k < 3; ++k) mesh.indices.push_back(base + k);
    }

    // Quad a-b-c-d in order around its edge.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
        // Split along the a-c diagonal. The two halves share no vertices, so a quad adds six.
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // For convex solids: orient the face outward from centre whatever the order given.
    void ConvexTri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& centre) {
        glm::vec3 n = glm::cross(b - a, c - a);
        // Compares the normal with the direction from centre to the middle of the face. A negative
        // dot product means the face looks inward, and swapping b and c turns it round. This holds
        // as long as centre lies on the inner side of the face.
        if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0.0f) Tri(a, c, b);
        else Tri(a, b, c);
    }

    void ConvexQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                    const glm::vec3& centre) {
        // Each half is oriented on its own, but a, b, c, d must still run around the edge, or the
        // halves overlap and leave a gap.
        ConvexTri(a, b, c, centre);
        ConvexTri(a, c, d, centre);
    }
};

// Angle 0 lies on +x and a quarter turn on +z.
glm::vec3 Circle(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

}  // namespace

MeshData MeshBuilder::Box(const glm::vec3& size, const glm::vec4& color) {
    MeshData m;
    Emitter e{m, color};
    glm::vec3 h = size * 0.5f;
    glm::vec3 c[8];
    // The bits of i pick the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary 101) is
    // (+x, -y, +z).
    for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    const glm::vec3 o(0.0f);
    // The last two corners are swapped against counting order because 0, 1, 2, 3 would zigzag
    // across the face instead of going around it.
    e.ConvexQuad(c[0], c[1], c[3], c[2], o);  // -z
    e.ConvexQuad(c[4], c[5], c[7], c[6], o);  // +z
    e.ConvexQuad(c[0], c[1], c[5], c[4], o);  // -y
    e.ConvexQuad(c[2], c[3], c[7], c[6], o);  // +y
    e.ConvexQuad(c[0], c[2], c[6], c[4], o);  // -x
    e.ConvexQuad(c[1], c[3], c[7], c[5], o);  // +x
    return m;
}

// Each segment adds a side quad and one triangle for each cap, four triangles in all, so 6
// segments give 24 triangles and 72 vertices.
MeshData MeshBuilder::Cylinder(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(segments, 3);
    MeshData m;
    Emitter e{m, color};
    const float h = height * 0.5f;
    const glm::vec3 o(0.0f), top(0.0f, h, 0.0f), bottom(0.0f, -h, 0.0f);
    for (int i = 0; i < segments; ++i) {
        // The end angle uses the same formula as the next segment's start angle, so neighbouring
        // segments meet without a crack.
        float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
        glm::vec3 b0 = Circle(radius, a0, -h), b1 = Circle(radius, a1, -h);
        glm::vec3 t0 = Circle(radius, a0, h), t1 = Circle(radius, a1, h);
        e.ConvexQuad(b0, b1, t1, t0, o);
        e.ConvexTri(top, t0, t1, o);
        e.ConvexTri(bottom, b0, b1, o);
    }
    return m;
}

MeshData MeshBuilder::Cone(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(segments, 3);
    MeshData m;
    Emitter e{m, color};
    const float h = height * 0.5f;
    // The centroid of a cone sits a quarter up from the base; any interior point works.
    const glm::vec3 inside(0.0f, -h * 0.5f, 0.0f), apex(0.0f, h, 0.0f), bottom(0.0f, -h, 0.0f);
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
        glm::vec3 b0 = Circle(radius, a0, -h), b1 = Circle(radius, a1, -h);
        // One side triangle and one base triangle for each segment.
        e.ConvexTri(apex, b0, b1, inside);
        e.ConvexTri(bottom, b0, b1, inside);
    }
    return m;
}

MeshData MeshBuilder::Sphere(float radius, int segments, int rings, const glm::vec4& color) {
    segments = std::max(segments, 3);
    // Two rings are the least that give each pole its own row of triangles, which the branches
    // below rely on.
    rings = std::max(rings, 2);
    MeshData m;
    Emitter e{m, color};
    const glm::vec3 o(0.0f);
    // Accepts seg == segments, a full turn that comes back to the first meridian, and ring ==
    // rings, the bottom pole.
    auto point = [&](int ring, int seg) {
        float polar = kTau * 0.5f * ring / rings;  // 0 at the top pole
        float azimuth = kTau * seg / segments;
        float r = radius * std::sin(polar);
        return glm::vec3(r * std::cos(azimuth), radius * std::cos(polar), r * std::sin(azimuth));
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            glm::vec3 a = point(ring, seg), b = point(ring, seg + 1);
            glm::vec3 c = point(ring + 1, seg + 1), d = point(ring + 1, seg);
            // In the first ring a and b are both the pole, in the last one c and d are, so a
            // single triangle is enough there. With 8 segments and 4 rings that makes 8 + 2 * 16 +
            // 8 = 48 triangles.
            if (ring == 0) e.ConvexTri(a, c, d, o);
            else if (ring == rings - 1) e.ConvexTri(a, b, c, o);
            else e.ConvexQuad(a, b, c, d, o);
        }
    }
    return m;
}

MeshData MeshBuilder::HexagonPrism(float radius, float height, const glm::vec4& color) {
    // Six segments put the corners 60 degrees apart, the first on +x.
    return Cylinder(radius, height, 6, color);
}

MeshData MeshBuilder::Ring(float radius, float tubeRadius, int segments, int sides, const glm::vec4& color) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    MeshData m;
    Emitter e{m, color};
    // Each tube section is convex about its own centre, so orient per quad.
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
        for (int j = 0; j < sides; ++j) {
            float b0 = kTau * j / sides, b1 = kTau * (j + 1) / sides;
            auto p = [&](float a, float b) {
                // Distance from the y axis: radius 2 and tubeRadius 0.5 run from 2.5 on the outer
                // side (b = 0) to 1.5 on the inner side (half a turn).
                float r = radius + tubeRadius * std::cos(b);
                return glm::vec3(r * std::cos(a), tubeRadius * std::sin(b), r * std::sin(a));
            };
            // The point on the tube's centre circle at the middle angle of this segment. The
            // origin would not do, as it lies outside the tube and would turn the inner faces the
            // wrong way.
            glm::vec3 centre = Circle(radius, (a0 + a1) * 0.5f, 0.0f);
            e.ConvexQuad(p(a0, b0), p(a1, b0), p(a1, b1), p(a0, b1), centre);
        }
    }
    return m;
}

MeshData MeshBuilder::Plane(const glm::vec2& size, const glm::vec4& color) {
    MeshData m;
    Emitter e{m, color};
    glm::vec2 h = size * 0.5f;
    // Here the corner order alone decides the facing: along +z first and then +x, the cross
    // product points to +y. size.y runs along z.
    e.Quad({-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y});
    return m;
}

MeshData MeshBuilder::Quad(const glm::vec2& size, const glm::vec4& color) {
    MeshData m;
    Emitter e{m, color};
    glm::vec2 h = size * 0.5f;
    // Up first and then right, which makes the cross product point to -z.
    e.Quad({-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0});
    return m;
}

MeshData MeshBuilder::Disc(float radius, int segments, const glm::vec4& centerColor, const glm::vec4& rimColor) {
    segments = std::max(segments, 3);
    MeshData m;
    Emitter e{m, centerColor};
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
        // Going clockwise seen from above makes the face point up.
        e.Tri(glm::vec3(0.0f), Circle(radius, a1, 0.0f), Circle(radius, a0, 0.0f), centerColor, rimColor, rimColor);
    }
    return m;
}

void MeshBuilder::Append(MeshData& into, const MeshData& part, const glm::mat4& transform) {
    // No colour given, so the part keeps its own.
    AppendImpl(into, part, transform, std::nullopt);
}

void MeshBuilder::Append(MeshData& into, const MeshData& part, const glm::mat4& transform, const glm::vec4& color) {
    AppendImpl(into, part, transform, color);
}

void MeshBuilder::AppendImpl(MeshData& into, const MeshData& part, const glm::mat4& transform,
                             const std::optional<glm::vec4>& color) {
    // Part indices count from 0, so they are shifted past the vertices already there: with 24 in
    // into, index 2 becomes 26. into and part must be different meshes, since the loops read
    // part's sizes while into grows.
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    // Under a scale of (2, 1, 1) a normal of (0.707, 0.707, 0) must become (0.447, 0.894, 0) to
    // stay perpendicular to its surface; the plain matrix would tilt it the other way.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(glm::vec3(transform * glm::vec4(part.positions[i], 1.0f)));
        // A missing normal becomes straight up and a missing colour white, so the three arrays
        // each gain one entry for every position.
        glm::vec3 n = i < part.normals.size() ? normalMatrix * part.normals[i] : glm::vec3(0, 1, 0);
        float len = glm::length(n);
        into.normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
        into.colors.push_back(color ? *color : (i < part.colors.size() ? part.colors[i] : glm::vec4(1.0f)));
    }
    // An incomplete triple at the end is ignored: 7 indices give two triangles.
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        std::uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        if (mirrored) std::swap(b, c);
        into.indices.push_back(base + a);
        into.indices.push_back(base + b);
        into.indices.push_back(base + c);
    }
}

glm::mat4 MeshBuilder::Trs(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
    // Each glm call multiplies on the right, so a vertex meets the steps in reverse. With position
    // (1, 0, 0), a y turn of 90 and scale 2, the point (1, 0, 0) goes to (2, 0, 0), then (0, 0,
    // -2), then (1, 0, -2).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
    return glm::scale(m, scale);
}

}  // namespace engine
