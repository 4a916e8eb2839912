#pragma once
// CPU-side triangle mesh: what the builders produce, the deformers rewrite and
// the GL backend uploads. Plain arrays so editing a vertex is just an index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    void Encapsulate(const glm::vec3& p);
    void Encapsulate(const Bounds& b);
};

enum class NormalMode {
    Flat,    // every triangle gets its own three vertices and the face normal
    Smooth,  // shared vertices get the area-weighted average of their faces
};

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;       // RGBA, 0..1
    std::vector<std::uint32_t> indices;  // triangle list

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return positions.empty(); }

    // Recomputes normals from the triangles. Flat unwelds shared vertices first,
    // so the vertex count may grow; Smooth keeps the vertices as they are.
    void RecalculateNormals(NormalMode mode = NormalMode::Flat);
    // Bounds of all positions; a zero box at the origin for an empty mesh.
    Bounds ComputeBounds() const;
    // Whether any vertex colour is translucent (alpha below 1).
    bool HasTranslucency() const;
    // Sets every vertex colour.
    void SetColor(const glm::vec4& color);
    void Clear();

    // Array sizes agree and every index is in range; otherwise false with a
    // message in error (when given) saying which array is off.
    bool Validate(std::string* error = nullptr) const;
};

}  // namespace engine
