#pragma once
// MeshRenderer: draws a mesh with its materials at its object's placement.
// Content names the mesh and the shared materials ("mesh": "Copter3",
// "materials": ["CopterBody"]); material() and mesh() give this renderer
// instances of its own, sharedMaterial() and sharedMesh() the shared ones.
// With several materials the last one tints the draw, as passes drawn over
// one another would show. Tween a colour through the material itself:
// Tween::Color(renderer->material(2), green, 1.0f).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    std::string meshName;                    // "mesh" in content
    std::vector<std::string> materialNames;  // "materials"; empty: the default white
    bool castShadow = true;                  // a soft blob under it

    template <class V>
    void Fields(V& v) {
        v("mesh", meshName);
        v("materials", materialNames);
        v("castShadow", castShadow);
    }

    // The shared mesh (the library's, or the one set); nullptr if none.
    Mesh* sharedMesh();
    // This renderer's own copy, made on first use; edits reach only it.
    Mesh* mesh();
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    void SetMesh(const std::string& libraryName);
    // What will be drawn: the instance if there is one, else the shared mesh.
    Mesh* drawnMesh();

    int materialCount();
    // This renderer's own copy of material i (made on first use); nullptr past the end.
    Material* material(int index = 0);
    Material* sharedMaterial(int index = 0);
    void SetSharedMaterial(int index, std::shared_ptr<Material> m);
    // Whatever each slot draws with now: its instance if made, else the shared one.
    Material* drawnMaterial(int index);

    // Draws it washed in colour for this frame and frames - 1 more (a hit's
    // white blink). Drawing only; nothing under reduced motion.
    void Flash(Color color, int frames = 1);
    // The colour it is washed in now, if it is.
    bool IsFlashing() const;
    Color flashColor() const { return flashColor_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Slot {
        std::string name;
        std::shared_ptr<Material> shared;
        std::shared_ptr<Material> instance;
    };
    void SyncMaterials();
    void SyncMesh();

    std::vector<Slot> slots_;
    bool slotsUseDefault_ = false;
    std::string resolvedMeshName_;
    std::shared_ptr<Mesh> sharedMesh_;
    std::shared_ptr<Mesh> instanceMesh_;
    bool meshResolved_ = false;
    bool warnedMesh_ = false;
    int listSlot_ = -1;
    Color flashColor_ = Color::White();
    int64_t flashUntilFrame_ = 0;
    friend struct RenderWorld;
};

}  // namespace engine
