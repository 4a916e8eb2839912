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
#include "engine/content/internal/content_build.h"
#include "engine/content/track_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/support/toy_content.h"

using namespace engine;

namespace {

// Each benchmark calls this first, and the library may run a benchmark function several times
// while it settles the iteration count, so everything here must tolerate repeated calls. Every
// call sets the polyline track builder again; the two folder benchmarks call InstallContentSeams
// after it, so keep that order. Log echo goes off so that printing stays out of the timings.
void RegisterTypes() {
    Log::SetEcho(false);
    RegisterEngineTypes();
    RegisterGameTypes();
    toycontent::RegisterToyContentTypes();
    SetTrackBuilder(toycontent::BuildPolylineTrack);
}

std::string Num(int i) { return std::to_string(i); }

// A content set the size of the game's.
ContentFiles GameSized() {
    ContentFiles f;
    // The position in this list matters: "Game" is entry 1, the index the scene benchmark passes
    // to LoadScene.
    f.files["build.json"] = R"({"scenes": ["Loading", "Game"]})";
    f.files["physics.json"] = R"({"layers": {"Default": 0, "Squad": 8, "Enemy": 9, "Bullet": 10, "Gate": 11},
        "collisions": [["Squad", "Gate"], ["Bullet", "Enemy"], ["Squad", "Enemy"]]})";
    // Record r spawns Piece r. With 15 records and 40 templates each of those names exists;
    // raising the record count past 40 would leave references with no template.
    for (int r = 0; r < 15; ++r) {
        std::string levels;
        for (int l = 0; l < 5; ++l)
            levels +=
                std::string(l ? ", " : "") + R"({"cost": )" + Num(100 * l) + R"(, "title": "Level )" + Num(l) + "\"}";
        f.files["records/Stats" + Num(r) + ".json"] = R"({"type": "Tuning", "damage": )" + Num(r + 1) +
                                                      R"(, "rate": 0.25, "spawn": "prefab:Piece)" + Num(r) +
                                                      R"(", "steps": [)" + levels + "]}";
    }
    // Each template is a root with six parts, so the 40 templates come to 280 objects.
    for (int p = 0; p < 40; ++p) {
        std::string children;
        // Only Part2 gets the Marker and Probe components. The Spawner's label below ends in
        // "/Part2#Marker", so the two must change together.
        for (int c = 0; c < 6; ++c)
            children +=
                std::string(c ? ", " : "") + R"({"name": "Part)" + Num(c) + R"(", "transform": {"position": [0, )" +
                Num(c) +
                R"(, 0], "rotation": [0, 90, 0]}, "components": [{"type": "AllKinds", "mood": "Angry", "count": 2,
                        "tint": "#FF8800", "label": "x2"})" +
                (c == 2 ? R"(, {"type": "Marker"}, {"type": "Probe"})" : "") + "]}";
        // References inside a template are written as paths from its own root, such as
        // "/Piece3/Part2" for a target in Piece3.
        const std::string self = "/Piece" + Num(p);
        std::string perLevel;
        for (int l = 0; l < 10; ++l) perLevel += std::string(l ? ", " : "") + "\"" + self + "\"";
        // The p % 15 keeps the record name within Stats0 to Stats14: Piece17 refers to Stats2.
        f.files["prefabs/Piece" + Num(p) + ".json"] = R"({"name": "Piece)" + Num(p) + R"(", "layer": "Gate",
            "components": [{"type": "AllKinds", "speed": 3, "v3": [1, 0, 2], "curve": [[0, 0], [1, 1]]},
                           {"type": "Linker", "target": ")" +
                                                      self + R"(/Part2", "tuning": "record:Stats)" + Num(p % 15) +
                                                      R"("},
                           {"type": "Spawner", "rate": 3, "enemy": ")" +
                                                      self + R"(/Part2", "label": ")" + self +
                                                      R"(/Part2#Marker", "_levels": [)" + perLevel + R"(]}],
            "children": [)" + children + "]}";
    }
    for (int l = 0; l < 10; ++l) {
        std::string pieces;
        for (int i = 0; i < 60; ++i) {
            // Since 7 and 40 share no factor, any 40 pieces in a row name 40 different templates,
            // and a layout of 60 uses them all, 20 of them twice. In layout 3, piece 6 takes (42 +
            // 3) % 40, which is Piece5. Distances run from 0 to 295, inside the 300-long track,
            // and offsets cycle through -1, 0 and 1.
            pieces += std::string(i ? ", " : "") + R"({"prefab": "Piece)" + Num((i * 7 + l) % 40) + R"(", "name": "P)" +
                      Num(i) + R"(", "distance": )" + Num(i * 5) + R"(, "offset": )" + Num(i % 3 - 1);
            // A third of the pieces, 20 in each layout, carry overrides. Both values differ from
            // what the template's Part1 holds (Angry and 2), so each override really changes
            // something.
            if (i % 3 == 0) pieces += R"(, "overrides": {"Part1": {"AllKinds": {"mood": "Calm", "count": 3}}})";
            pieces += "}";
        }
        f.files["layouts/Level" + Num(l) + ".json"] =
            R"({"track": {"points": [[0, 0, 0], [0, 0, 150], [0, 0, 300]]}, "pieces": [)" + pieces + "]}";
    }
    f.files["scenes/Loading.json"] = R"({"objects": [{"name": "Canvas", "children": [{"name": "Bar"}]}]})";
    std::string objects, levels;
    // Layouts are referred to with the same "prefab:" prefix as templates, by file name without
    // the extension.
    for (int l = 0; l < 10; ++l) levels += std::string(l ? ", " : "") + R"("prefab:Level)" + Num(l) + "\"";
    // The Linker's target lies under World, which comes later in the same scene, so loading has to
    // resolve a forward reference.
    objects += R"({"name": "Levels", "components": [{"type": "Marker"}, {"type": "Linker", "target": "/World/G0/Part0"},
                   {"type": "Spawner", "label": "/Levels#Marker", "_levels": [)" +
               levels + "]}]}";
    std::string world;
    // 40 groups of six parts make 280 objects; with World and Levels the scene holds 282.
    for (int g = 0; g < 40; ++g) {
        world += std::string(g ? ", " : "") + R"({"name": "G)" + Num(g) + R"(", "children": [)";
        for (int c = 0; c < 6; ++c)
            world += std::string(c ? ", " : "") + R"({"name": "Part)" + Num(c) +
                     R"(", "components": [{"type": "AllKinds", "label": "w"}]})";
        world += "]}";
    }
    objects += R"(, {"name": "World", "children": [)" + world + "]}";
    f.files["scenes/Game.json"] = R"({"objects": [)" + objects + "]}";
    return f;
}

std::filesystem::path FolderToLoad() {
    // The variable wins over everything else and is used as given, with no test that the folder
    // exists.
    if (const char* dir = std::getenv("COPTERS_CONTENT_DIR")) return dir;
    std::filesystem::path content = std::filesystem::path(COPTERS_SOURCE_DIR) / "content";
    if (std::filesystem::exists(content / "build.json")) return content;
    // No game content yet: measure the generated set from disk instead.
    std::filesystem::path tmp = std::filesystem::temp_directory_path() / "copters_content_bench";
    // Clears what an earlier run wrote, so that files no longer generated cannot be loaded along
    // with the new set.
    std::filesystem::remove_all(tmp);
    for (const auto& [rel, text] : GameSized().files) {
        // An ofstream does not create missing folders, so each file's parent is made first.
        std::filesystem::create_directories((tmp / rel).parent_path());
        // The temporary stream closes at the end of the statement, so each file is flushed before
        // anything reads it.
        std::ofstream(tmp / rel) << text;
    }
    return tmp;
}

void BM_LoadContentFolder(benchmark::State& state) {
    RegisterTypes();
    InstallContentSeams();
    // Static, so repeated calls of this function reuse the folder instead of generating and
    // writing it again.
    static const std::filesystem::path dir = FolderToLoad();
    state.SetLabel(dir.string());
    for (auto _ : state) {
        // A new Engine for every iteration; its construction and destruction count in the time, as
        // does reading the files.
        Engine e;
        ContentCheckResult r = LoadContent(dir);
        if (!r.ok()) {
            state.SkipWithError(r.errors.front().ToString().c_str());
            break;
        }
        // Runs while the Engine still exists, since e is destroyed only at the end of the
        // iteration.
        UnloadContent();
    }
}
BENCHMARK(BM_LoadContentFolder)->Unit(benchmark::kMillisecond);

// The same folder built without reusing templates: what a load costs when the
// quick build declines (broken content, or a copy that could differ).
void BM_FullBuildOfContentFolder(benchmark::State& state) {
    RegisterTypes();
    InstallContentSeams();
    std::vector<ContentError> errors;
    // Read once, outside the loop, so the figure covers building without disk access.
    const ContentFiles files = ContentFiles::Read(FolderToLoad(), errors);
    for (auto _ : state) {
        // New scenes for each iteration, so no build finds templates left by the one before.
        // Making and destroying them is timed too.
        Scene templates("templates", -1, false), staged("scenes", -1, false);
        content::BuildOutput out;
        content::ErrorList problems;
        content::BuildContent(files, templates, staged, out, problems);
        if (!problems.empty()) {
            state.SkipWithError(problems.errors().front().ToString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_FullBuildOfContentFolder)->Unit(benchmark::kMillisecond);

void BM_CheckGameSizedContent(benchmark::State& state) {
    RegisterTypes();
    // Generated before the loop, so assembling the text is not timed; only the check is.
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
        // Each iteration overwrites both counters, so the report shows the last one's sizes. They
        // are read before UnloadContent, while the content is still loaded.
        state.counters["templateObjects"] = static_cast<double>(e.templates().objects().size());
        state.counters["sceneObjects"] = static_cast<double>(e.activeScene().objects().size());
        UnloadContent();
    }
}
BENCHMARK(BM_LoadGameSizedContentAndBuildTheScene)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the anonymous namespace because it defines main.
BENCHMARK_MAIN();
