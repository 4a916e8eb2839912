#pragma once
// The content build's shared state. Each stage of the build has its own file:
//   content_build.cpp     the order of the stages
//   build_physics.cpp     physics.json: layer names and the pairs that collide
//   build_records.cpp     records/*.json
//   build_templates.cpp   prefabs/ and layouts/ by name; a template's tree expanded where placed
//                         (or, when reusing, built once and copied there)
//   build_objects.cpp     one object of a tree: keys, name, layer, transform, components, children
//   build_overrides.cpp   a placed prefab's changes to its objects
//   build_layouts.cpp     a layout's track and the pieces placed along it
//   build_scenes.cpp      scenes/*.json and build.json
//   build_rules.cpp       the content rules against the fields they name
//   build_validation.cpp  the per-field checks on the finished objects
//   build_reach.cpp       layouts that no scene the game runs reaches
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/internal/content_build.h"
#include "engine/content/internal/error_list.h"
#include "engine/content/internal/field_reader.h"
#include "engine/content/internal/json_document.h"
#include "engine/content/track_builder.h"
#include "engine/core/field_copy.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine::content::build {


// Which keys an object may carry: a plain object, a placed prefab, or a piece of a layout.
enum class Keys { Object, Placement, Piece };

struct File {
    std::string name;    // "prefabs/Gate.json"
    std::string stem;    // "Gate"
    std::string folder;  // "prefabs", or "" for build.json and physics.json
    std::optional<Json> doc;
};

// One JSON object that sets fields of a component, and where its paths resolve.
struct FieldSource {
    const Json* json;
    const TreeContext* ctx;
    std::string path;
    bool definition;  // {"type": ..., "enabled": ..., fields} rather than an override of fields
};

struct BuiltComponent {
    Component* component;
    const TypeInfo* type;
    std::vector<FieldSource> sources;
};

struct TemplateDef {
    std::string name;
    const File* file = nullptr;
    bool layout = false;
    bool expanding = false;
    // Reusing builds: the template's own tree, built once, and what placing a
    // fresh build of it would meet (levels of objects and of placed prefabs
    // below it, objects in all), so a copy is held to the same limits.
    GameObject* built = nullptr;
    bool tried = false;
    size_t height = 0;
    size_t nesting = 0;
    size_t objects = 0;
    const TreeContext* ctx = nullptr;  // where its own file's fields resolve
    // Every object of its finished tree (objects, transforms, components) by
    // id, numbered in the order a copy makes them.
    std::unordered_map<ObjectId, size_t, ObjectIdHash> places;
    bool copied = false;                     // placed somewhere as a copy
    std::vector<const TemplateDef*> placed;  // templates copied into its tree
};

// A finished template tree copied where it is placed: its fields are copied
// once the template's own are read, then references into it are redirected.
struct TemplateDef;
struct CopiedTree {
    const TemplateDef* from = nullptr;
    std::vector<Object*> made;                                  // by the template's numbering
    std::vector<std::pair<Component*, Component*>> components;  // template's -> copy's
};

// One tree built from one file (a template's or a scene's): its copies and
// the components whose fields come from JSON, in the order they were made.
struct TreeWork {
    std::deque<CopiedTree> copies;
    std::vector<size_t> components;  // indices into built_
};

struct RecordDef {
    const File* file;
    Record* record;
    const TypeInfo* type;
    const TreeContext* ctx;
};

class Builder {
public:
    // reuseTemplates: build each template once and copy it where it is placed.
    // Gives up (GaveUp()) where a copy might not equal a fresh build; the caller
    // then builds again without reuse, which also gives the exact messages.
    Builder(ErrorList& errors, Scene& templates, Scene& staged, BuildOutput& out, bool reuseTemplates = false);
    void Run(const ContentFiles& files);
    bool GaveUp() const { return gaveUp_; }

private:
    void Err(const std::string& file, const std::string& path, const std::string& msg) { errors_.Add(file, path, msg); }
    const File* FindFile(std::string_view name) const;
    TreeContext& NewContext(const File& f);

    // build_physics.cpp
    void ReadPhysics(const File& f);

    // build_records.cpp
    void CollectRecords();

    // build_templates.cpp
    void CollectTemplates();
    GameObject* BuildTemplate(TemplateDef& def);
    GameObject* PlaceCopy(TemplateDef& def, Scene& scene, Transform* parent);
    GameObject* CopyTree(const GameObject& src, Scene& scene, Transform* parent, CopiedTree& copy);
    static void NumberTree(const GameObject& src, std::vector<const Object*>& order);
    void ReadTreeFields(TreeWork& tree);
    void ReadSources(const BuiltComponent& b);
    bool CopiesNameThemselves() const;
    GameObject* ExpandFresh(TemplateDef& def, Scene& scene, Transform* parent, const std::string& atFile,
                            const std::string& atPath);
    GameObject* ExpandTemplate(TemplateDef& def, Scene& scene, Transform* parent, const std::string& atFile,
                               const std::string& atPath);

    // build_objects.cpp
    bool Admit(const std::string& file, const std::string& path);
    GameObject* BuildObject(const Json& j, const std::string& path, TreeContext& ctx, Scene& scene, Transform* parent,
                            std::string_view defaultName, Keys keys);
    // BuildObject's steps: the keys checked, the object made (a prefab placed or a new one),
    // its name, and its children.
    void CheckKeys(const Json& j, const std::string& path, const std::string& file, Keys keys);
    GameObject* PlacePrefab(const Json& prefab, const std::string& path, Scene& scene, Transform* parent,
                            const std::string& file, std::string& prefabName);
    void ReadName(GameObject& go, const Json& v, const std::string& path, const std::string& file);
    void BuildChildren(GameObject& go, const Json& v, const std::string& path, const std::string& file,
                       TreeContext& ctx, Scene& scene);
    void ReadLayer(GameObject& go, const Json& v, const std::string& path, const std::string& file);
    void ReadTransform(GameObject& go, const Json& v, const std::string& path, const std::string& file);
    const TypeInfo* ComponentType(const Json& name, const std::string& path, const std::string& file);
    BuiltComponent& Track(Component* c, const TypeInfo* t);
    void ReadEnabled(Component& c, const Json& obj, const std::string& path, const std::string& file);
    void AddComponents(GameObject& go, const Json& list, const std::string& path, TreeContext& ctx);

    // build_overrides.cpp
    void ApplyOverrides(GameObject& root, const Json& ov, const std::string& path, TreeContext& ctx,
                        const std::string& prefabName);

    // build_layouts.cpp
    GameObject* BuildLayout(TemplateDef& def, TreeContext& ctx, Scene& scene, Transform* parent);
    bool ReadTrack(const Json& t, const std::string& file, GameObject& root, TrackShape& shape);
    void PlaceOnTrack(GameObject& go, const Json& piece, const std::string& path, const std::string& file,
                      const TrackShape& shape);

    // build_scenes.cpp
    void BuildScene(const File& f);
    void ReadBuildList(const File& f);

    // build_rules.cpp
    void CheckRules();

    // build_validation.cpp
    void Validate();

    // build_reach.cpp
    void NotePlacement(const std::string& file, const std::string& templateName);
    void CheckLayoutsReached();

    ErrorList& errors_;
    Scene& templateScene_;
    Scene& staged_;
    BuildOutput& out_;
    std::deque<File> files_;
    std::map<std::string, TemplateDef, std::less<>> defs_;
    std::deque<TreeContext> contexts_;
    std::vector<BuiltComponent> built_;
    std::unordered_map<const Component*, size_t> builtIndex_;
    std::vector<RecordDef> recordDefs_;
    LoadNames names_;
    std::unordered_map<const GameObject*, std::string> templateNames_;
    std::vector<std::string> expanding_;
    std::map<std::string, std::set<std::string>> placedIn_;  // file -> templates placed in it
    size_t objectCount_ = 0;
    bool tooMany_ = false;
    int treeDepth_ = 0;

    bool reuse_ = false;
    bool gaveUp_ = false;
    std::deque<TreeWork> trees_;
    std::vector<TreeWork*> finished_;  // trees in the order they were completed
    TreeWork* tree_ = nullptr;         // the tree being built
    TemplateDef* template_ = nullptr;  // the template whose tree it is
    size_t deepest_ = 0;               // deepest object level met in it
    size_t longestChain_ = 0;          // longest chain of placed prefabs met in it
};

}  // namespace engine::content::build
