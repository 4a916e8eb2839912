#pragma once
// Loading and checking the game content (JSON under content/):
//   build.json         {"scenes": ["Loading", "Game"]}: scenes by build index
//   physics.json       {"layers": {"Default": 0, ...}, "collisions": [["A", "B"], ...]}
//   records/*.json     {"type": "CopterStatsData", <fields>}: one record per file, named by the file
//   prefabs/*.json     one object tree, a template named by the file
//   scenes/*.json      {"objects": [<object>, ...]}
//   layouts/*.json     {"track": {"points": [...], "closed": false}, "pieces": [...], "objects": [...]}
// Everything is read and checked before anything runs; every problem is one line
// "file: json path: what was expected".
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct ContentError {
    std::string file;  // relative to the content folder, e.g. "scenes/Game.json"
    std::string path;  // where in the file: "objects[0].components[1].speed", or "line 3, column 7"
    std::string message;
    std::string ToString() const;
};

struct ContentCheckResult {
    std::vector<ContentError> errors;
    // Scene names by build index as build.json lists them (empty without one).
    std::vector<std::string> scenes;
    // The registered component types each scene's objects carry (placed templates
    // included), by scene name: what a program asks of its scenes beyond the rules.
    std::map<std::string, std::set<std::string>> sceneComponents;
    bool ok() const { return errors.empty(); }
    // All error lines, each ending in a newline.
    std::string Report() const;
    // What the program exits with: 0 when all holds, 2 on a content error.
    int ExitStatus() const { return ok() ? 0 : 2; }
};

// Content held in memory, by relative path ("prefabs/Gate.json" -> its text).
struct ContentFiles {
    std::map<std::string, std::string> files;
    // Reads every file the loader knows from dir; unreadable or oversized files are errors.
    static ContentFiles Read(const std::filesystem::path& dir, std::vector<ContentError>& errors);
};

// Checks everything without installing anything; needs no engine. Register the
// component and record types (and the track builder) first.
ContentCheckResult CheckContent(const std::filesystem::path& dir);
ContentCheckResult CheckContentFiles(const ContentFiles& files);

// Checks, then installs: records into Records, templates into the engine's
// template scene (Prefabs), the physics layers, and every scene of build.json
// with Engine::SetScene. On any error nothing is installed and the previously
// loaded content stays. Needs an Engine.
ContentCheckResult LoadContent(const std::filesystem::path& dir);
ContentCheckResult LoadContentFiles(const ContentFiles& files);

// Forgets the loaded records, templates and staged scenes (tests, tools).
void UnloadContent();

}  // namespace engine
