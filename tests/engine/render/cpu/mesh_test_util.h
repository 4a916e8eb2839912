#pragma once
// Checks shared by the mesh tests: a well-formed, flat-shaded, outward mesh.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/cpu/mesh_data.h"

namespace engine::testing_mesh {

// Every array agrees, normals are unit length and each triangle winds the same
// way its normal points (a mirrored or flipped part fails here).
inline ::testing::AssertionResult WellFormed(const MeshData& m) {
    std::string why;
    if (!m.Validate(&why)) return ::testing::AssertionFailure() << why;
    if (m.indices.empty()) return ::testing::AssertionFailure() << "no triangles";
    for (std::size_t i = 0; i < m.normals.size(); ++i) {
        float len = glm::length(m.normals[i]);
        if (std::abs(len - 1.0f) > 1e-4f)
            return ::testing::AssertionFailure() << "normal " << i << " has length " << len;
    }
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]],
                   &c = m.positions[m.indices[t + 2]];
        glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-10f) continue;
        float agree = glm::dot(glm::normalize(face), m.normals[m.indices[t]]);
        if (agree < 0.5f)
            return ::testing::AssertionFailure()
                   << "triangle " << t / 3 << " winds against its normal (dot " << agree << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace engine::testing_mesh
