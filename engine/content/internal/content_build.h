#pragma once
// Building every content file into objects: records, templates into a template
// scene, scene trees into a staging scene, then filling fields, then the checks.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/content/internal/error_list.h"
#include "engine/content/layer_table.h"
#include "engine/content/record.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine::content {

struct StagedScene {
    std::string name;
    std::vector<GameObject*> roots;
};

struct BuildOutput {
    std::vector<std::unique_ptr<Record>> records;
    std::map<std::string, GameObject*> prefabs;  // name -> root in the template scene
    std::vector<GameObject*> templateRoots;      // every root made in the template scene
    std::vector<StagedScene> scenes;             // every scenes/*.json
    std::vector<std::string> buildList;          // scene names by build index
    LayerTable layers;
};

// Limits that keep hostile content from exhausting memory or the stack.
inline constexpr size_t kMaxObjects = 100000;
inline constexpr int kMaxTreeDepth = 200;
inline constexpr size_t kMaxTemplateNesting = 32;
// A value read into a field is copied with every placement of its template, so
// each is bounded on its own: a text, a list, a curve.
inline constexpr size_t kMaxStringBytes = 1024;
inline constexpr size_t kMaxListEntries = 1024;
// A layout's track: the road is built along its whole length, so the points,
// how far they lie from the layout's origin and the length they span are bounded.
inline constexpr size_t kMaxTrackPoints = 1000;
inline constexpr float kMaxTrackCoordinate = 10000.0f;
inline constexpr float kMaxTrackLength = 20000.0f;

void BuildContent(const ContentFiles& files, Scene& templates, Scene& staged, BuildOutput& out, ErrorList& errors);

// The same build, with each template built once and copied where it is placed:
// the same objects and fields, for a fraction of the work. True when all of it
// was built without a problem; otherwise what it made must be thrown away and
// BuildContent run instead, which reports every problem as it always has.
bool BuildContentReusingTemplates(const ContentFiles& files, Scene& templates, Scene& staged, BuildOutput& out);

// A new object in scene under parent with src's name, layer, switch and local
// placement, but none of its components or children.
GameObject* CopyObjectShell(const GameObject& src, Scene& scene, Transform* parent);

// Copies the trees under roots into target with one table, so references between
// the trees go to the copies; names are kept.
std::vector<GameObject*> CopyForest(const std::vector<GameObject*>& roots, Scene& target);

}  // namespace engine::content
