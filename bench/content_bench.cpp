// Loading the game content: whatever content/ holds (or COPTERS_CONTENT_DIR), and
// a generated set of the game's size (40 templates, 10 layouts of 60 pieces, a
// 300-object scene, 15 records) read from memory and from disk. Target: a full
// load under 100 ms.
//
// The folder benchmark loads the real content with every engine and game type
// registered and the real track builder.
#include <benchmark/benchmark.h>

#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "game/game_types.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/content/content_rules.h"
#include "engine/content/record.h"
#include "engine/content/track_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

enum class GateKind { Good, Bad };
}  // namespace
COPTERS_ENUM(GateKind, "Good", "Bad");

namespace {

struct Level {
    int32_t cost = 0;
    int32_t add = 1;
    std::string title;
    template <class V>
    void Fields(V& v) {
        v("cost", cost);
        v("add", add);
        v("title", title);
    }
};

class BenchStats final : public Record {
public:
    int32_t damage = 1;
    float rate = 0.5f;
    std::vector<Level> levels;
    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("rate", rate);
        v("levels", levels);
    }
};

class BenchMover final : public Component {
public:
    float speed = 1;
    Vec3 offset{0, 0, 0};
    Curve ease;
    Ref<GameObject> target;
    Ref<BenchStats> stats;
    std::vector<Ref<GameObject>> perLevel;
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("offset", offset);
        v("ease", ease);
        v("target", target);
        v("stats", stats);
        v("perLevel", perLevel);
    }
};

class BenchGate final : public Component {
public:
    GateKind kind = GateKind::Good;
    int32_t multiply = 1;
    Color tint;
    std::string label;
    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("multiply", multiply);
        v("tint", tint);
        v("label", label);
    }
};

class BenchTrack final : public Component {};

TrackShape StraightTrack(GameObject& root, const std::vector<Vec3>& points, bool) {
    root.AddComponent<BenchTrack>();
    Vec3 a = points.front(), b = points.back();
    TrackShape s;
    s.length = glm::length(b - a);
    s.placeAt = [a, b, len = s.length](float d, Vec2 off) {
        Vec3 dir = (b - a) / len;
        return TrackPlacement{a + dir * d + Vec3(off.x, off.y, 0), Rotations::LookRotation(dir)};
    };
    return s;
}

void RegisterTypes() {
    Log::SetEcho(false);
    RegisterEngineTypes();
    RegisterGameTypes();
    TypeRegistry::RegisterComponent<BenchMover>("BenchMover");
    TypeRegistry::RegisterComponent<BenchGate>("BenchGate");
    TypeRegistry::RegisterComponent<BenchTrack>("BenchTrack");
    RegisterRecordType<BenchStats>("BenchStats");
    ContentRules::For("BenchMover").PerLevel("perLevel").Range("speed", 0, 100).TargetHas("target", "BenchGate", true);
    SetTrackBuilder(StraightTrack);
}

std::string Num(int i) { return std::to_string(i); }

// A content set the size of the game's.
ContentFiles GameSized() {
    ContentFiles f;
    f.files["build.json"] = R"({"scenes": ["Loading", "Game"]})";
    f.files["physics.json"] = R"({"layers": {"Default": 0, "Squad": 8, "Enemy": 9, "Bullet": 10, "Gate": 11},
        "collisions": [["Squad", "Gate"], ["Bullet", "Enemy"], ["Squad", "Enemy"]]})";
    for (int r = 0; r < 15; ++r) {
        std::string levels;
        for (int l = 0; l < 5; ++l)
            levels += std::string(l ? ", " : "") + R"({"cost": )" + Num(100 * l) + R"(, "title": "Level )" + Num(l) + "\"}";
        f.files["records/Stats" + Num(r) + ".json"] =
            R"({"type": "BenchStats", "damage": )" + Num(r + 1) + R"(, "rate": 0.25, "levels": [)" + levels + "]}";
    }
    for (int p = 0; p < 40; ++p) {
        std::string children;
        for (int c = 0; c < 6; ++c)
            children += std::string(c ? ", " : "") + R"({"name": "Part)" + Num(c) + R"(", "transform": {"position": [0, )" +
                        Num(c) +
                        R"(, 0], "rotation": [0, 90, 0]}, "components": [{"type": "BenchGate", "kind": "Bad", "multiply": 2,
                        "tint": "#FF8800", "label": "x2"}]})";
        f.files["prefabs/Piece" + Num(p) + ".json"] = R"({"name": "Piece)" + Num(p) + R"(", "layer": "Gate",
            "components": [{"type": "BenchMover", "speed": 3, "offset": [1, 0, 2], "ease": [[0, 0], [1, 1]],
                            "target": "/Piece)" + Num(p) +
                                                      R"(/Part2", "stats": "record:Stats)" + Num(p % 15) + R"(",
                            "perLevel": ["/Piece)" + Num(p) +
                                                      R"(", "/Piece)" + Num(p) + R"(", "/Piece)" + Num(p) + R"(",
                                         "/Piece)" + Num(p) +
                                                      R"(", "/Piece)" + Num(p) + R"(", "/Piece)" + Num(p) + R"(",
                                         "/Piece)" + Num(p) +
                                                      R"(", "/Piece)" + Num(p) + R"(", "/Piece)" + Num(p) + R"(",
                                         "/Piece)" + Num(p) +
                                                      R"("]}],
            "children": [)" + children + "]}";
    }
    for (int l = 0; l < 10; ++l) {
        std::string pieces;
        for (int i = 0; i < 60; ++i) {
            pieces += std::string(i ? ", " : "") + R"({"prefab": "Piece)" + Num((i * 7 + l) % 40) + R"(", "name": "P)" + Num(i) +
                      R"(", "distance": )" + Num(i * 5) + R"(, "offset": )" + Num(i % 3 - 1);
            if (i % 3 == 0) pieces += R"(, "overrides": {"Part1": {"BenchGate": {"kind": "Good", "multiply": 3}}})";
            pieces += "}";
        }
        f.files["layouts/Level" + Num(l) + ".json"] =
            R"({"track": {"points": [[0, 0, 0], [0, 0, 150], [0, 0, 300]]}, "pieces": [)" + pieces + "]}";
    }
    f.files["scenes/Loading.json"] = R"({"objects": [{"name": "Canvas", "children": [{"name": "Bar"}]}]})";
    std::string objects, levels;
    for (int l = 0; l < 10; ++l) levels += std::string(l ? ", " : "") + R"("prefab:Level)" + Num(l) + "\"";
    objects += R"({"name": "Levels", "components": [{"type": "BenchMover", "target": "/World/G0/Part0", "perLevel": [)" + levels +
               "]}]}";
    std::string world;
    for (int g = 0; g < 40; ++g) {
        world += std::string(g ? ", " : "") + R"({"name": "G)" + Num(g) + R"(", "children": [)";
        for (int c = 0; c < 6; ++c)
            world += std::string(c ? ", " : "") + R"({"name": "Part)" + Num(c) +
                     R"(", "components": [{"type": "BenchGate", "label": "w"}]})";
        world += "]}";
    }
    objects += R"(, {"name": "World", "children": [)" + world + "]}";
    f.files["scenes/Game.json"] = R"({"objects": [)" + objects + "]}";
    return f;
}

std::filesystem::path FolderToLoad() {
    if (const char* dir = std::getenv("COPTERS_CONTENT_DIR")) return dir;
    std::filesystem::path content = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    if (std::filesystem::exists(content / "build.json")) return content;
    // No game content yet: measure the generated set from disk instead.
    std::filesystem::path tmp = std::filesystem::temp_directory_path() / "copters_content_bench";
    std::filesystem::remove_all(tmp);
    for (const auto& [rel, text] : GameSized().files) {
        std::filesystem::create_directories((tmp / rel).parent_path());
        std::ofstream(tmp / rel) << text;
    }
    return tmp;
}

void BM_LoadContentFolder(benchmark::State& state) {
    RegisterTypes();
    InstallContentSeams();
    static const std::filesystem::path dir = FolderToLoad();
    state.SetLabel(dir.string());
    for (auto _ : state) {
        Engine e;
        ContentCheckResult r = LoadContent(dir);
        if (!r.ok()) {
            state.SkipWithError(r.errors.front().ToString().c_str());
            break;
        }
        UnloadContent();
    }
}
BENCHMARK(BM_LoadContentFolder)->Unit(benchmark::kMillisecond);

void BM_CheckGameSizedContent(benchmark::State& state) {
    RegisterTypes();
    ContentFiles files = GameSized();
    for (auto _ : state) {
        ContentCheckResult r = CheckContentFiles(files);
        if (!r.ok()) {
            state.SkipWithError(r.errors.front().ToString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_CheckGameSizedContent)->Unit(benchmark::kMillisecond);

void BM_LoadGameSizedContentAndBuildTheScene(benchmark::State& state) {
    RegisterTypes();
    ContentFiles files = GameSized();
    for (auto _ : state) {
        Engine e;
        ContentCheckResult r = LoadContentFiles(files);
        if (!r.ok()) {
            state.SkipWithError(r.errors.front().ToString().c_str());
            break;
        }
        e.LoadScene(1);
        state.counters["templateObjects"] = static_cast<double>(e.templates().objects().size());
        state.counters["sceneObjects"] = static_cast<double>(e.activeScene().objects().size());
        UnloadContent();
    }
}
BENCHMARK(BM_LoadGameSizedContentAndBuildTheScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
