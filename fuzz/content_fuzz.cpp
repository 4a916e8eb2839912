// libFuzzer target: arbitrary bytes as a scene file (and, in the same check, as a
// prefab, a layout, a record and the physics table) next to fixed valid content.
// The loader must answer with errors, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/content/track_builder.h"
#include "engine/core/log.h"
#include "tests/support/toy_content.h"

namespace fuzz {
using namespace engine;

void Setup() {
    Log::SetEcho(false);
    toycontent::RegisterToyContentTypes();
    SetTrackBuilder(toycontent::BuildPolylineTrack);
}

const ContentFiles& Base() {
    static const ContentFiles files = [] {
        ContentFiles f;
        f.files["build.json"] = R"({"scenes": ["Fuzz", "Fixed"]})";
        f.files["physics.json"] =
            R"({"layers": {"Default": 0, "Squad": 8, "Enemy": 9}, "collisions": [["Squad", "Enemy"]]})";
        std::string steps, levels;
        for (int k = 0; k < 10; ++k) {
            steps += std::string(k ? ", " : "") + R"({"cost": 1, "targets": ["prefab:Unit"]})";
            levels += std::string(k ? ", " : "") + R"("/Unit")";
        }
        f.files["records/Base.json"] =
            R"({"type": "Tuning", "damage": 2, "spawn": "prefab:Unit", "next": "record:Base", "steps": [)" + steps +
            "]}";
        f.files["prefabs/Unit.json"] = R"({"name": "Unit", "layer": "Squad", "components": [{"type": "Marker"},
            {"type": "Probe", "number": 1}, {"type": "AllKinds", "count": 2, "grid": [[1, 2], []]},
            {"type": "Linker", "target": "/Unit/Gun", "kinds": "/Unit", "tuning": "record:Base", "anyRecord": "record:Base"},
            {"type": "Spawner", "_levels": [)" +
                                       levels + R"(], "enemy": "/Unit", "label": "/Unit/Gun#Marker",
             "steps": [{"cost": 5, "targets": ["/Unit"]}]}],
            "children": [{"name": "Gun", "components": [{"type": "Marker"}]}]})";
        f.files["layouts/Track.json"] = R"({"track": {"points": [[0, 0, 0], [0, 0, 10], [5, 0, 20]]},
            "pieces": [{"prefab": "Unit", "distance": 4, "offset": 1}]})";
        f.files["scenes/Fixed.json"] = R"({"objects": [{"prefab": "Track"}]})";
        return f;
    }();
    return files;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::Setup(), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::ContentFiles files = fuzz::Base();
    files.files["scenes/Fuzz.json"] = text;
    files.files["prefabs/FuzzPrefab.json"] = text;
    files.files["layouts/FuzzLayout.json"] = text;
    files.files["records/FuzzRecord.json"] = text;
    // Half the inputs also stand in for the layer table the other files rely on.
    if (size % 2) files.files["physics.json"] = text;
    engine::ContentCheckResult r = engine::CheckContentFiles(files);
    // Every line names its file; an empty message would be a bug of its own.
    static const bool print = std::getenv("FUZZ_PRINT") != nullptr;
    if (print) std::fputs(r.Report().c_str(), stderr);
    for (const engine::ContentError& e : r.errors)
        if (e.message.empty() || e.file.empty()) __builtin_trap();
    return 0;
}
