#include "game/art/game_meshes.h"

#include <string>

#include "engine/render/scene/mesh.h"
#include "game/art/toy_models.h"

void RegisterGameMeshes() {
    using engine::MeshLibrary;
    MeshLibrary::RegisterPrimitives();
    for (int r = 0; r < ToyModels::kCopterRanks; ++r) {
        MeshLibrary::Add("Copter" + std::to_string(r), ToyModels::Copter(r));
        MeshLibrary::Add("Rotor" + std::to_string(r), ToyModels::Rotor(r));
    }
    const glm::vec4 white(1.0f);
    MeshLibrary::Add("Enemy", ToyModels::Enemy());
    MeshLibrary::Add("Boss", ToyModels::Boss());
    MeshLibrary::Add("Obstacle", ToyModels::Obstacle({2, 1, 1}));
    MeshLibrary::Add("Barrel", ToyModels::Barrel());
    MeshLibrary::Add("Coin", ToyModels::Coin());
    MeshLibrary::Add("HexTile", ToyModels::HexTile(white));
    for (int v = 0; v < 4; ++v) MeshLibrary::Add("Building" + std::to_string(v), ToyModels::Building(v));
    for (int v = 0; v < 3; ++v) MeshLibrary::Add("Tree" + std::to_string(v), ToyModels::Tree(v));
    MeshLibrary::Add("Bullet", ToyModels::Bullet());
    MeshLibrary::Add("BlobShadow", ToyModels::BlobShadow());
    MeshLibrary::Add("Gate", ToyModels::GatePanel({3, 3}, white));
    MeshLibrary::Add("GateFrame", ToyModels::GateFrame({3, 3}));
}
