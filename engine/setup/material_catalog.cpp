#include "engine/setup/material_catalog.h"

#include "engine/content/content_rules.h"

namespace engine {

void RegisterMaterialCatalogType() {
    RegisterRecordType<MaterialCatalog>("MaterialCatalog");
    // A renderer naming a material no catalog defines would draw plain white.
    ContentRules::For("MeshRenderer").NameFrom("materials", "MaterialCatalog", "materials.name");
}

void DefineCatalogMaterials() {
    for (Record* r : Records::All())
        if (auto* catalog = dynamic_cast<MaterialCatalog*>(r))
            for (const MaterialDesc& d : catalog->materials) MaterialLibrary::Define(d);
}

}  // namespace engine
