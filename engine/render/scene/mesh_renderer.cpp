/*
 * Resolves the mesh and material names a renderer carries into shared library objects, and makes
 * private copies when a caller asks for one to edit. The names are public fields that can change
 * at any time, so the mesh and material getters first run SyncMesh or SyncMaterials, which compare
 * them with the names last resolved and look up only what differs. Drawing prefers a private copy
 * over the shared object. Enabling and disabling enter and remove the renderer in a scene list
 * through listSlot_.
 */
#include "engine/render/scene/mesh_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/scene/scene_list.h"
#include "engine/render/scene/screen_effects.h"

namespace engine {

void MeshRenderer::OnEnable() { detail::SceneList<MeshRenderer>::Add(this, listSlot_); }
void MeshRenderer::OnDisable() { detail::SceneList<MeshRenderer>::Remove(this, listSlot_); }

void MeshRenderer::Flash(Color color, int frames) {
    if (frames <= 0 || ScreenEffects::ReducedMotion()) return;
    flashColor_ = color;
    // A shorter flash never cuts a longer one, though its colour takes over. With frames = 1 at
    // frame 100 the limit is 101, so only frame 100 is washed.
    flashUntilFrame_ = std::max(flashUntilFrame_, Time::frameCount() + frames);
}

bool MeshRenderer::IsFlashing() const { return Time::frameCount() < flashUntilFrame_; }

void MeshRenderer::SyncMesh() {
    // Content and copies write the name directly; follow it when it changes.
    if (meshResolved_ && resolvedMeshName_ == meshName) return;
    // Set before the lookup, so a name that misses is not searched again until meshName changes.
    meshResolved_ = true;
    resolvedMeshName_ = meshName;
    // A new name drops the private copy and any edits made to it.
    instanceMesh_.reset();
    sharedMesh_ = meshName.empty() ? nullptr : MeshLibrary::Find(meshName);
    if (!sharedMesh_ && !meshName.empty() && !warnedMesh_) {
        warnedMesh_ = true;
        Log::Warning("MeshRenderer on '" + gameObject()->Name() + "': the mesh library has no mesh named '" + meshName +
                     "'; add it to the library or fix the name");
    }
}

Mesh* MeshRenderer::sharedMesh() {
    SyncMesh();
    return sharedMesh_.get();
}

Mesh* MeshRenderer::mesh() {
    SyncMesh();
    if (!instanceMesh_ && sharedMesh_) instanceMesh_ = sharedMesh_->Clone();
    return instanceMesh_.get();
}

Mesh* MeshRenderer::drawnMesh() {
    SyncMesh();
    return instanceMesh_ ? instanceMesh_.get() : sharedMesh_.get();
}

void MeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> m) {
    meshName = m ? m->Name() : std::string();
    // Recording the name as resolved keeps SyncMesh from replacing this mesh with a library
    // lookup.
    resolvedMeshName_ = meshName;
    meshResolved_ = true;
    sharedMesh_ = std::move(m);
    instanceMesh_.reset();
}

void MeshRenderer::SetMesh(const std::string& libraryName) {
    meshName = libraryName;
    SyncMesh();
}

void MeshRenderer::SyncMaterials() {
    if (materialNames.empty()) {
        if (!slotsUseDefault_) {
            slots_.clear();
            slots_.push_back({std::string(), MaterialLibrary::Default(), nullptr});
            slotsUseDefault_ = true;
        }
        return;
    }
    if (slotsUseDefault_) {
        slots_.clear();
        slotsUseDefault_ = false;
    }
    // Slots that survive the resize keep their private copies.
    slots_.resize(materialNames.size());
    for (size_t i = 0; i < materialNames.size(); ++i) {
        Slot& s = slots_[i];
        // The shared check makes a newly opened slot resolve even when its name is empty and so
        // already matches.
        if (s.shared && s.name == materialNames[i]) continue;
        s.name = materialNames[i];
        s.instance.reset();
        s.shared = s.name.empty() ? MaterialLibrary::Default() : MaterialLibrary::Find(s.name);
        if (!s.shared) {
            // An unknown name still gets a material, so colour reads and writes work;
            // the library keeps it so every renderer naming it shares it.
            Log::Warning("MeshRenderer on '" + gameObject()->Name() + "': no material named '" + s.name +
                         "' in the material library; using a white one");
            MaterialDesc d;
            d.name = s.name;
            s.shared = MaterialLibrary::Define(d);
        }
    }
}

int MeshRenderer::materialCount() {
    SyncMaterials();
    return static_cast<int>(slots_.size());
}

Material* MeshRenderer::sharedMaterial(int index) {
    SyncMaterials();
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[static_cast<size_t>(index)].shared.get();
}

Material* MeshRenderer::material(int index) {
    SyncMaterials();
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    Slot& s = slots_[static_cast<size_t>(index)];
    if (!s.instance) s.instance = s.shared->Clone();
    return s.instance.get();
}

Material* MeshRenderer::drawnMaterial(int index) {
    SyncMaterials();
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    Slot& s = slots_[static_cast<size_t>(index)];
    return s.instance ? s.instance.get() : s.shared.get();
}

void MeshRenderer::SetSharedMaterial(int index, std::shared_ptr<Material> m) {
    if (index < 0 || !m) return;
    SyncMaterials();
    // Were the flag left set, the closing SyncMaterials would clear the slots and lose m.
    if (slotsUseDefault_) {
        slots_.clear();
        slotsUseDefault_ = false;
    }
    // Index 2 with no names yet gives three names; slots 0 and 1 stay unnamed and get the default
    // material.
    if (materialNames.size() <= static_cast<size_t>(index)) materialNames.resize(static_cast<size_t>(index) + 1);
    if (slots_.size() < materialNames.size()) slots_.resize(materialNames.size());
    materialNames[static_cast<size_t>(index)] = m->Name();
    Slot& s = slots_[static_cast<size_t>(index)];
    // Matching names make the closing SyncMaterials skip this slot, so m stays whatever the
    // library holds under that name. The name is read before m is moved from.
    s.name = m->Name();
    s.shared = std::move(m);
    s.instance.reset();
    SyncMaterials();  // fills any slots the resize opened
}

}  // namespace engine
