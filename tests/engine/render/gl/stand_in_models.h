#pragma once
// Plain boxes in the rough sizes of the game's models, so the renderer's tests
// draw a busy scene without the game's art: per rank a copter body and a flat
// rotor, a thin bullet, an enemy and a building standing on y = 0.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/cpu/mesh_builder.h"
#include "engine/render/scene/mesh.h"

namespace engine::stand_in {

constexpr int kRanks = 8;

inline float Scale(int rank) { return 1.0f + 0.09f * static_cast<float>(rank); }
inline glm::vec3 RotorMount(int rank) { return glm::vec3(0.0f, 0.37f, 0.0f) * Scale(rank); }

inline MeshData Copter(int rank) {
    const glm::vec4 colour(0.2f + 0.1f * static_cast<float>(rank), 0.6f, 1.0f - 0.1f * static_cast<float>(rank), 1);
    return MeshBuilder::Box(glm::vec3(0.6f, 0.6f, 1.2f) * Scale(rank), colour);
}
inline MeshData Rotor(int rank) {
    return MeshBuilder::Box(glm::vec3(1.3f, 0.03f, 0.12f) * Scale(rank), glm::vec4(0.2f, 0.2f, 0.25f, 1));
}
inline MeshData Bullet() { return MeshBuilder::Box({0.08f, 0.08f, 0.4f}, {1, 0.9f, 0.3f, 1}); }
inline MeshData Standing(const glm::vec3& size, const glm::vec4& colour) {
    MeshData m;
    MeshBuilder::Append(m, MeshBuilder::Box(size, colour), MeshBuilder::Trs({0, size.y * 0.5f, 0}));
    return m;
}
inline MeshData Enemy() { return Standing({0.6f, 0.9f, 0.5f}, {0.8f, 0.2f, 0.2f, 1}); }

// The primitives and the stand-ins under the names content uses.
inline void RegisterMeshes() {
    MeshLibrary::RegisterPrimitives();
    for (int r = 0; r < kRanks; ++r) {
        MeshLibrary::Add("Copter" + std::to_string(r), Copter(r));
        MeshLibrary::Add("Rotor" + std::to_string(r), Rotor(r));
    }
    MeshLibrary::Add("Bullet", Bullet());
    MeshLibrary::Add("Enemy", Enemy());
    MeshLibrary::Add("Building1", Standing({2, 3, 2}, {0.9f, 0.9f, 0.8f, 1}));
}

}  // namespace engine::stand_in
