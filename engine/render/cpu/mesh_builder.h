#pragma once
// Low-poly, flat-shaded primitives and the composition helper the toy models are
// built from. Every primitive is centred on the origin unless noted, y is up,
// triangles wind so that cross(b - a, c - a) points out of the solid.
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/cpu/mesh_data.h"

namespace engine {

class MeshBuilder {
public:
    static MeshData Box(const glm::vec3& size, const glm::vec4& color);
    // Axis along y, centred; segments is clamped to at least 3.
    static MeshData Cylinder(float radius, float height, int segments, const glm::vec4& color);
    // Base at y = -height/2, apex at +height/2.
    static MeshData Cone(float radius, float height, int segments, const glm::vec4& color);
    // Latitude/longitude sphere; segments >= 3 around, rings >= 2 from pole to pole.
    static MeshData Sphere(float radius, int segments, int rings, const glm::vec4& color);
    // Six-sided prism along y with corners on the x axis (radius = centre to corner).
    static MeshData HexagonPrism(float radius, float height, const glm::vec4& color);
    // Torus around the y axis: ring radius to the tube centre, tube radius.
    static MeshData Ring(float radius, float tubeRadius, int segments, int sides, const glm::vec4& color);
    // Flat rectangle in the xz plane facing +y.
    static MeshData Plane(const glm::vec2& size, const glm::vec4& color);
    // Flat rectangle in the xy plane facing -z (towards a camera looking along +z).
    static MeshData Quad(const glm::vec2& size, const glm::vec4& color);
    // Flat disc in the xz plane facing +y; rim colour lets the edge fade out.
    static MeshData Disc(float radius, int segments, const glm::vec4& centerColor, const glm::vec4& rimColor);

    // Adds part, transformed, to into. Normals follow the inverse transpose and a
    // mirroring transform flips the winding so faces stay outward.
    static void Append(MeshData& into, const MeshData& part, const glm::mat4& transform);
    // Same, with every appended vertex painted color.
    static void Append(MeshData& into, const MeshData& part, const glm::mat4& transform, const glm::vec4& color);

    // Transform shorthands for composing: translate * rotate (Euler degrees,
    // z then x then y like scene transforms) * scale.
    static glm::mat4 Trs(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f),
                         const glm::vec3& scale = glm::vec3(1.0f));

private:
    static void AppendImpl(MeshData& into, const MeshData& part, const glm::mat4& transform,
                           const std::optional<glm::vec4>& color);
};

}  // namespace engine
