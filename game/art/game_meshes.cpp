/*
 * Pairs each model's name with a function that builds it and hands both to the mesh library. The
 * lambdas capture by value because they run after this function has returned, when its loop
 * counters and colour are gone.
 */
#include "game/art/game_meshes.h"

#include <string>

#include "engine/render/scene/mesh.h"
#include "game/art/toy_models.h"

// Each model is made the first time a scene asks for it, not all at start.
void RegisterGameMeshes() {
    using engine::MeshLibrary;
    MeshLibrary::RegisterPrimitives();
    // Body and rotor of one rank share the number, so Copter3 goes with Rotor3.
    for (int r = 0; r < ToyModels::kCopterRanks; ++r) {
        MeshLibrary::AddLazy("Copter" + std::to_string(r), [=] { return ToyModels::Copter(r); });
        MeshLibrary::AddLazy("Rotor" + std::to_string(r), [=] { return ToyModels::Rotor(r); });
    }
    const glm::vec4 white(1.0f);
    MeshLibrary::AddLazy("Enemy", [=] { return ToyModels::Enemy(); });
    MeshLibrary::AddLazy("Boss", [=] { return ToyModels::Boss(); });
    // A side of 42 gets 22 posts, exactly 2 apart.
    MeshLibrary::AddLazy("BaseFence", [=] { return ToyModels::BaseFence({42, 42}); });
    MeshLibrary::AddLazy("BossEnemy", [=] { return ToyModels::BossEnemy(); });
    MeshLibrary::AddLazy("Obstacle", [=] { return ToyModels::Obstacle({2, 2.2f, 0.6f}); });
    MeshLibrary::AddLazy("FinishLine", [=] { return ToyModels::FinishLine(9); });
    // Here 9 is a radius, so the arena is 18 across, while the finish line's 9 is its full width.
    MeshLibrary::AddLazy("Arena", [=] { return ToyModels::Arena(9); });
    MeshLibrary::AddLazy("Barrel", [=] { return ToyModels::Barrel(); });
    MeshLibrary::AddLazy("Coin", [=] { return ToyModels::Coin(); });
    MeshLibrary::AddLazy("HexTile", [=] { return ToyModels::HexTile(white); });
    // Building wraps its variant at four, so a fifth name would repeat the first house.
    for (int v = 0; v < 4; ++v)
        MeshLibrary::AddLazy("Building" + std::to_string(v), [=] { return ToyModels::Building(v); });
    for (int v = 0; v < 3; ++v) MeshLibrary::AddLazy("Tree" + std::to_string(v), [=] { return ToyModels::Tree(v); });
    MeshLibrary::AddLazy("Bullet", [=] { return ToyModels::Bullet(); });
    MeshLibrary::AddLazy("BlobShadow", [=] { return ToyModels::BlobShadow(); });
    // Panel and frame take the same size because the frame's posts stand outside it, which leaves
    // an opening the panel fills.
    MeshLibrary::AddLazy("Gate", [=] { return ToyModels::GatePanel({3, 3}, white); });
    MeshLibrary::AddLazy("GateFrame", [=] { return ToyModels::GateFrame({3, 3}); });
    MeshLibrary::AddLazy("SignFrame", [=] { return ToyModels::GateFrame({3, 5}); });
}
