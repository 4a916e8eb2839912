// physics.json: the layer names and which pairs of layers collide.
#include "engine/content/internal/build_state.h"

namespace engine::content::build {

// Without a document the layer table stays as it is. Layers are read before collisions, whatever
// their order in the file, because the pairs are looked up by name.
void Builder::ReadPhysics(const File& f) {
    if (!f.doc) return;
    const Json& doc = *f.doc;
    if (!doc.is_object())
        return Err(f.name, "",
                   std::string("expected an object {\"layers\": ..., \"collisions\": ...}, got ") + KindOf(doc));
    LayerTable& layers = out_.layers;
    for (const auto& [key, v] : doc.items())
        if (key != "layers" && key != "collisions")
            Err(f.name, ChildPath("", key), "unknown key " + Quote(key) + " (physics.json has layers, collisions)");
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_object()) {
            Err(f.name, "layers", std::string("expected an object of layer names to numbers, got ") + KindOf(*it));
        } else {
            // The file's names replace the whole table. Without this, names already there would
            // trip the "already named" test below.
            for (int i = 0; i < LayerTable::kCount; ++i) layers.SetName(i, "");
            for (const auto& [name, v] : it->items()) {
                std::string p = ChildPath("layers", name);
                if (name.empty()) {
                    Err(f.name, p, "a layer needs a name");
                    continue;
                }
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= LayerTable::kCount) {
                    Err(f.name, p, "expected a layer number from 0 to 31");
                    continue;
                }
                int n = static_cast<int>(v.get<int64_t>());
                // One number takes one name: the first one met stays and later ones are reported.
                if (!layers.LayerToName(n).empty()) {
                    Err(f.name, p, "layer " + std::to_string(n) + " is already named " + Quote(layers.LayerToName(n)));
                    continue;
                }
                layers.SetName(n, name);
            }
            // Layer 0 becomes "Default" unless it has a name or that name is in use. {"Enemy": 3}
            // gives 0 the name; {"Default": 5} leaves 0 unnamed.
            if (layers.LayerToName(0).empty() && layers.NameToLayer("Default") < 0) layers.SetName(0, "Default");
        }
    }
    if (auto it = doc.find("collisions"); it != doc.end()) {
        // Listed pairs report contacts; every other pair does not.
        layers.SetNoneCollide();
        // The pairs are cleared by now, so a value of the wrong kind leaves no layers colliding,
        // whereas omitting the key keeps the table's existing pairs.
        if (!it->is_array())
            return Err(f.name, "collisions", std::string("expected a list of layer pairs, got ") + KindOf(*it));
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& pair = (*it)[i];
            std::string p = IndexPath("collisions", i);
            // Only names are accepted here, not the numbers an object's "layer" may use.
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                Err(f.name, p, "expected a pair of layer names [\"A\", \"B\"]");
                continue;
            }
            int a = layers.NameToLayer(pair[0].get_ref<const std::string&>());
            int b = layers.NameToLayer(pair[1].get_ref<const std::string&>());
            // Both names are checked before deciding, so a pair with two unknown names gives two
            // messages. The pair is set only when both are known; ["A", "A"] is allowed and lets a
            // layer collide with itself.
            if (a < 0) Err(f.name, IndexPath(p, 0), "unknown layer " + Quote(pair[0].get_ref<const std::string&>()));
            if (b < 0) Err(f.name, IndexPath(p, 1), "unknown layer " + Quote(pair[1].get_ref<const std::string&>()));
            if (a >= 0 && b >= 0) layers.SetCollides(a, b, true);
        }
    }
}

}  // namespace engine::content::build
