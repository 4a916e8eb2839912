#pragma once
// Shared materials named in content: a record listing them, so renderers that
// name "GateGood" or "CopterBody" find them in the material library. Defined
// once after the content loads, before any scene is built.
#include <vector>

#include "engine/content/record.h"
#include "engine/render/scene/material.h"

namespace engine {

class MaterialCatalog : public Record {
public:
    std::vector<MaterialDesc> materials;

    template <class V>
    void Fields(V& v) {
        v("materials", materials);
    }
};

void RegisterMaterialCatalogType();
// Defines every material of every loaded catalog; later definitions of a name replace earlier ones.
void DefineCatalogMaterials();

}  // namespace engine
