// libFuzzer target: arbitrary bytes as a scene file (and, in the same check, as a
// prefab, a layout, a record and the physics table) next to fixed valid content.
// The loader must answer with errors, never crash, hang or read out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/content/content_rules.h"
#include "engine/content/record.h"
#include "engine/content/track_builder.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace fuzz {
using namespace engine;

enum class Kind { A, B, C };
}  // namespace fuzz

COPTERS_ENUM(fuzz::Kind, "A", "B", "C");

namespace fuzz {
using namespace engine;

struct Entry {
    int32_t cost = 0;
    std::string title;
    std::vector<Ref<GameObject>> targets;
    template <class V>
    void Fields(V& v) {
        v("cost", cost);
        v("title", title);
        v("targets", targets);
    }
};

class Stats final : public Record {
public:
    int32_t level = 0;
    std::vector<Entry> entries;
    Ref<GameObject> spawn;
    Ref<Stats> next;
    template <class V>
    void Fields(V& v) {
        v("level", level);
        v("entries", entries);
        v("spawn", spawn);
        v("next", next);
    }
};

class Everything final : public Component {
public:
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
    Vec2 v2{};
    Vec3 v3{};
    Vec4 v4{};
    Quat q{1, 0, 0, 0};
    Color c;
    Curve curve;
    Kind kind = Kind::A;
    Entry entry;
    std::vector<Entry> entries;
    std::vector<std::vector<int32_t>> grid;
    std::vector<bool> flags;
    Ref<GameObject> go;
    Ref<Everything> other;
    Ref<Transform> place;
    Ref<Stats> stats;
    Ref<Record> record;
    std::vector<Ref<Component>> parts;
    template <class V>
    void Fields(V& v) {
        v("b", b);
        v("i", i);
        v("f", f);
        v("s", s);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("q", q);
        v("c", c);
        v("curve", curve);
        v("kind", kind);
        v("entry", entry);
        v("entries", entries);
        v("grid", grid);
        v("flags", flags);
        v("go", go);
        v("other", other);
        v("place", place);
        v("stats", stats);
        v("record", record);
        v("parts", parts);
    }
};

class Tag final : public Component {};

class Line final : public Component {
public:
    std::vector<Vec3> points;
    template <class V>
    void Fields(V& v) {
        v("points", points);
    }
};

// Straight segments; tolerant of repeated points, as any track builder must be.
TrackShape BuildLine(GameObject& root, const std::vector<Vec3>& points, bool) {
    root.AddComponent<Line>()->points = points;
    std::vector<float> at{0};
    for (size_t k = 1; k < points.size(); ++k) at.push_back(at.back() + glm::length(points[k] - points[k - 1]));
    TrackShape shape;
    shape.length = at.back();
    shape.placeAt = [points, at](float d, Vec2 offset) {
        size_t k = 1;
        while (k + 1 < points.size() && at[k] < d) ++k;
        Vec3 seg = points[k] - points[k - 1];
        float len = glm::length(seg);
        TrackPlacement p;
        if (len > 1e-6f && std::isfinite(len)) {
            p.rotation = Rotations::LookRotation(seg / len);
            p.position = points[k - 1] + seg * ((d - at[k - 1]) / len);
        } else {
            p.position = points[k - 1];
        }
        p.position += p.rotation * Vec3(offset.x, offset.y, 0);
        return p;
    };
    return shape;
}

void Setup() {
    Log::SetEcho(false);
    TypeRegistry::RegisterComponent<Everything>("Everything");
    TypeRegistry::RegisterComponent<Tag>("Tag");
    TypeRegistry::RegisterComponent<Line>("Line");
    RegisterRecordType<Stats>("Stats");
    ContentRules::For("Everything").Range("i", -5, 5).Range("entries.cost", 0, 9).TargetHas("go", "Tag", true).PerLevel("flags");
    ContentRules::For("Stats").Required("spawn").PerLevel("entries").TargetHas("entries.targets", "Everything");
    SetTrackBuilder(BuildLine);
}

const ContentFiles& Base() {
    static const ContentFiles files = [] {
        ContentFiles f;
        f.files["build.json"] = R"({"scenes": ["Fuzz", "Fixed"]})";
        f.files["physics.json"] = R"({"layers": {"Default": 0, "Squad": 8, "Enemy": 9}, "collisions": [["Squad", "Enemy"]]})";
        std::string entries;
        for (int k = 0; k < 10; ++k) entries += std::string(k ? ", " : "") + R"({"cost": 1, "targets": ["prefab:Unit"]})";
        f.files["records/Base.json"] =
            R"({"type": "Stats", "level": 2, "spawn": "prefab:Unit", "next": "record:Base", "entries": [)" + entries + "]}";
        f.files["prefabs/Unit.json"] = R"({"name": "Unit", "layer": "Squad", "components": [{"type": "Tag"},
            {"type": "Everything", "go": "/Unit/Gun", "other": "/Unit", "stats": "record:Base",
             "flags": [true, true, true, true, true, true, true, true, true, true]}],
            "children": [{"name": "Gun", "components": [{"type": "Tag"}]}]})";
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
