/*
 * Computes normals, bounds and checks over the parallel arrays of a mesh. Entry i of positions,
 * normals and colors describes one vertex, and indices name vertices three at a time. Editing may
 * leave the arrays out of step; RecalculateNormals and SetColor bring back the sizes they write,
 * and Validate tells whether the whole mesh is consistent. The other methods don't call Validate,
 * so RecalculateNormals needs indices that are in range.
 */
#include "engine/render/cpu/mesh_data.h"

#include <algorithm>
#include <sstream>

namespace engine {

void Bounds::Encapsulate(const glm::vec3& p) {
    // The box can grow but not shrink. A default Bounds already contains the origin, so start from
    // a first point when the origin should not count.
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& b) {
    // Two opposite corners are enough, as both boxes are aligned to the axes.
    Encapsulate(b.min);
    Encapsulate(b.max);
}

namespace {

glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Degenerate slivers get an arbitrary unit normal so shaders never see NaN.
    return len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace

void MeshData::RecalculateNormals(NormalMode mode) {
    // Missing colours become white first, because the flat path copies colors[i] for every corner.
    if (colors.size() != positions.size()) colors.resize(positions.size(), glm::vec4(1.0f));
    if (mode == NormalMode::Flat) {
        // Built in new arrays, since a shared vertex of the old ones is read several times. A box
        // with 8 shared vertices and 36 indices ends up with 36 vertices.
        std::vector<glm::vec3> p;
        std::vector<glm::vec3> n;
        std::vector<glm::vec4> c;
        p.reserve(indices.size());
        n.reserve(indices.size());
        c.reserve(indices.size());
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
            glm::vec3 fn = FaceNormal(positions[i0], positions[i1], positions[i2]);
            for (std::uint32_t i : {i0, i1, i2}) {
                p.push_back(positions[i]);
                n.push_back(fn);
                c.push_back(colors[i]);
            }
        }
        positions = std::move(p);
        normals = std::move(n);
        colors = std::move(c);
        // Every corner now has its own vertex, so the indices simply count up. Vertices that no
        // triangle used are gone.
        indices.resize(positions.size());
        for (std::uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
        return;
    }
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        // The unnormalised cross product weights each face by its area.
        glm::vec3 w = glm::cross(positions[i1] - positions[i0], positions[i2] - positions[i0]);
        normals[i0] += w;
        normals[i1] += w;
        normals[i2] += w;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex without triangles, or whose faces cancel out, has no direction and gets
        // straight up.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

Bounds MeshData::ComputeBounds() const {
    if (positions.empty()) return Bounds{};
    // Starts from the first point, so the origin is not pulled into the box of a mesh that lies
    // away from it.
    Bounds b{positions[0], positions[0]};
    for (const auto& p : positions) b.Encapsulate(p);
    return b;
}

bool MeshData::HasTranslucency() const {
    // One such vertex is enough. The margin absorbs rounding near 1, while 254/255 (0.996) still
    // counts as translucent.
    return std::any_of(colors.begin(), colors.end(), [](const glm::vec4& c) { return c.a < 0.999f; });
}

// Sized from positions, so this also repairs a colour array of the wrong length.
void MeshData::SetColor(const glm::vec4& color) { colors.assign(positions.size(), color); }

void MeshData::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    indices.clear();
}

bool MeshData::Validate(std::string* error) const {
    std::ostringstream why;
    if (normals.size() != positions.size())
        why << "normals has " << normals.size() << " entries for " << positions.size() << " positions";
    else if (colors.size() != positions.size())
        why << "colors has " << colors.size() << " entries for " << positions.size() << " positions";
    else if (indices.size() % 3 != 0)
        why << "indices has " << indices.size() << " entries, not a whole number of triangles";
    else {
        // Stops at the first bad index, so the message names one. An empty mesh passes.
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (indices[i] >= positions.size()) {
                why << "indices[" << i << "] = " << indices[i] << " is past the last vertex (" << positions.size()
                    << " vertices)";
                break;
            }
        }
    }
    std::string text = why.str();
    // Written on success too, which clears an older message.
    if (error) *error = text;
    return text.empty();
}

}  // namespace engine
