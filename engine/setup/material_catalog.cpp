/*
 * Registers the catalog record type, and picks the catalogs out of all records to define their
 * materials in MaterialLibrary.
 */
#include "engine/setup/material_catalog.h"

namespace engine {

void RegisterMaterialCatalogType() { RegisterRecordType<MaterialCatalog>("MaterialCatalog"); }

void DefineCatalogMaterials() {
    for (Record* r : Records::All())
        if (auto* catalog = dynamic_cast<MaterialCatalog*>(r))
            for (const MaterialDesc& d : catalog->materials) MaterialLibrary::Define(d);
}

}  // namespace engine
