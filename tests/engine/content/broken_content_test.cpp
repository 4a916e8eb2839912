// Broken content: each problem is one line naming the file, the place in it and
// what was expected; all of them are reported; a failed load installs nothing.
#include <gtest/gtest.h>

#include <map>

#include "content_fixture.h"

namespace contenttest {
namespace {

// Valid content the broken cases lean on.
const std::map<std::string, std::string>& Support() {
    // Built on the first call and kept, so the reference handed out stays valid. The files fit
    // together: the Stats record's required spawn names Foe, and Foe has the Probe that a
    // spawner's enemy needs. Lvl has its Marker on the child Sign and not on the root, so a level
    // is accepted only if the search goes below the root. Other is a record of a second type,
    // there to be the wrong one.
    static const std::map<std::string, std::string> files{
        {"prefabs/Lvl.json", R"({"name": "Lvl", "children": [{"name": "Sign", "components": [{"type": "Marker"}]}]})"},
        {"prefabs/Foe.json", R"({"name": "Foe", "components": [{"type": "Probe"}]})"},
        {"records/Stats.json", R"({"type": "Tuning", "spawn": "prefab:Foe"})"},
        {"records/Other.json", R"({"type": "OtherTuning"})"},
        {"physics.json", R"({"layers": {"Default": 0, "Squad": 8}})"},
    };
    return files;
}

// A scene whose one spawner is valid, with some of its fields replaced ("" removes one).
std::string SpawnerScene(const std::map<std::string, std::string>& changes) {
    // These values satisfy the spawner's rules: ten levels are the fewest a per-level list may
    // have, label points to the Marker on the same object, and Foe has a Probe. The values are raw
    // JSON, so a replacement has to bring its own quotes or brackets.
    std::map<std::string, std::string> fields{
        {"_levels", R"(["prefab:Lvl", "prefab:Lvl", "prefab:Lvl", "prefab:Lvl", "prefab:Lvl",
                       "prefab:Lvl", "prefab:Lvl", "prefab:Lvl", "prefab:Lvl", "prefab:Lvl"])"},
        {"label", R"("/S#Marker")"},
        {"enemy", R"("prefab:Foe")"},
    };
    for (const auto& [k, v] : changes) {
        // Leaving the key out altogether is how a case gets a missing field; JSON's own empty text
        // would be "\"\"".
        if (v.empty()) {
            fields.erase(k);
        } else {
            // A name that is not among the defaults is added, which is how rate, waves and steps
            // get into a scene.
            fields[k] = v;
        }
    }
    // Marker comes first, so the spawner is components[1] in the expected messages. The text stops
    // inside the spawner's object, for the loop to add the fields.
    std::string s = R"({"objects": [{"name": "S", "components": [{"type": "Marker"}, {"type": "Spawner")";
    // Each field brings the comma in front of it, so the text is valid with any number of fields.
    // A rate of 20 adds , "rate": 20 to the object.
    for (const auto& [k, v] : fields) s += ", \"" + k + "\": " + v;
    return s + "}]}]}";
}

// n copies of item, comma separated.
std::string Repeated(const std::string& item, int n) {
    std::string out;
    // The comma goes before every item but the first: "0" three times gives 0, 0, 0, and an n of 0
    // gives an empty text.
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + item;
    return out;
}

// Puts raw JSON fields into a prefab with a single AllKinds component, so a mistake in them is
// reported below components[0]. The fields must not be empty, because a comma already stands in
// front of them.
std::string Thing(const std::string& fields) {
    return R"({"name": "T", "components": [{"type": "AllKinds", )" + fields + "}]}";
}

// One mistake and the line it must give. The label in what is shown when the case fails.
struct Broken {
    const char* what;
    // Laid over the supporting files by name. A case that brings its own records/Stats.json or
    // physics.json replaces the valid one; other names are added beside it.
    std::map<std::string, std::string> files;
    // The full line without its line break, which the test appends.
    std::string expected;
};

std::vector<Broken> Cases() {
    // Some numbers are picked so that one rule alone can catch them. 4294967296 is 2 to the power
    // 32 and would become 0 if cut to 32 bits; 1e39 is above the largest float, about 3.4e38. The
    // long track keeps each point within 10000 of the origin, yet its parts add up to 9000 + 9000
    // + 9000 + 8900 = 35900. The track of 1001 points repeats one point, so its length is 0 and
    // only the count is over the limit.
    return {
        {"malformed JSON",
         {{"prefabs/A.json", "{\n  \"name\": \"A\",\n}"}},
         "prefabs/A.json: line 3, column 1: malformed JSON: syntax error while parsing object key - unexpected '}'; expected "
         "string literal"},
        {"empty file",
         {{"prefabs/A.json", ""}},
         "prefabs/A.json: line 1, column 1: malformed JSON: syntax error while parsing value - unexpected end of input; expected "
         "'[', '{', or a literal"},
        {"unknown component type",
         {{"prefabs/A.json", R"({"components": [{"type": "Rocket"}]})"}},
         "prefabs/A.json: components[0].type: unknown component type 'Rocket'"},
        {"unknown field",
         {{"prefabs/A.json", Thing(R"("cout": 1)")}},
         "prefabs/A.json: components[0].cout: AllKinds has no field 'cout' (fields: flag count speed label v2 v3 v4 rot tint "
         "curve mood ints ...)"},
        {"unknown field of a nested struct",
         {{"prefabs/A.json", Thing(R"("steps": [{"cost": 1, "price": 2}])")}},
         "prefabs/A.json: components[0].steps[0].price: toycontent::Step has no field 'price' (fields: cost title targets)"},
        {"wrong value type",
         {{"prefabs/A.json", Thing(R"("count": "three")")}},
         "prefabs/A.json: components[0].count: expected an integer, got a string"},
        {"integer beyond 32 bits",
         {{"prefabs/A.json", Thing(R"("count": 4294967296)")}},
         "prefabs/A.json: components[0].count: expected a 32-bit integer, got 4294967296"},
        {"fraction for an integer",
         {{"prefabs/A.json", Thing(R"("count": 1.5)")}},
         "prefabs/A.json: components[0].count: expected a 32-bit integer, got 1.5"},
        {"number too big for a float",
         {{"prefabs/A.json", Thing(R"("speed": 1e39)")}},
         "prefabs/A.json: components[0].speed: expected a number a float can hold, got 1e+39"},
        {"unknown enumeration name",
         {{"prefabs/A.json", Thing(R"("mood": "Happy")")}},
         "prefabs/A.json: components[0].mood: expected one of 'Calm', 'Angry', 'SpreadShot', got 'Happy'"},
        {"enumeration by number",
         {{"prefabs/A.json", Thing(R"("moods": ["Calm", 1])")}},
         "prefabs/A.json: components[0].moods[1]: expected one of 'Calm', 'Angry', 'SpreadShot', got a number"},
        {"bad colour",
         {{"prefabs/A.json", Thing(R"("tint": "#12345")")}},
         "prefabs/A.json: components[0].tint: expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\", got '#12345'"},
        {"short vector",
         {{"prefabs/A.json", Thing(R"("v3": [1, 2])")}},
         "prefabs/A.json: components[0].v3: expected [x, y, z], got an array of 2"},
        {"text inside a vector",
         {{"prefabs/A.json", Thing(R"("v2": [1, "2"])")}},
         "prefabs/A.json: components[0].v2: expected [x, y]: element 1 expected a number, got a string"},
        {"curve key without a value",
         {{"prefabs/A.json", Thing(R"("curve": [[0, 1], {"time": 2}])")}},
         "prefabs/A.json: components[0].curve[1]: a key needs a time and a value"},
        {"zero quaternion",
         {{"prefabs/A.json", Thing(R"("rot": [0, 0, 0, 0])")}},
         "prefabs/A.json: components[0].rot: a quaternion needs a length above zero"},
        {"value out of its range",
         {{"scenes/S.json", SpawnerScene({{"rate", "20"}})}},
         "scenes/S.json: objects[0].components[1].rate: expected a value in [0.1, 10], got 20"},
        {"list element out of range",
         {{"scenes/S.json", SpawnerScene({{"waves", "[1, 9]"}})}},
         "scenes/S.json: objects[0].components[1].waves[1]: expected a value in [1, 5], got 9"},
        {"nested field out of range",
         {{"scenes/S.json", SpawnerScene({{"steps", R"([{"cost": 5}, {"cost": 200}])"}})}},
         "scenes/S.json: objects[0].components[1].steps[1].cost: expected a value in [0, 100], got 200"},
        {"record field out of range",
         {{"records/Stats.json", R"({"type": "Tuning", "damage": 0, "spawn": "prefab:Foe"})"}},
         "records/Stats.json: damage: expected a value in [1, 99], got 0"},
        {"per-level list too short",
         {{"scenes/S.json", SpawnerScene({{"_levels", R"(["prefab:Lvl", "prefab:Lvl"])"}})}},
         "scenes/S.json: objects[0].components[1]._levels: a per-level list needs at least 10 entries, has 2"},
        {"per-level list missing",
         {{"scenes/S.json", SpawnerScene({{"_levels", ""}})}},
         "scenes/S.json: objects[0].components[1]._levels: a per-level list needs at least 10 entries, has 0"},
        {"required reference missing",
         {{"scenes/S.json", SpawnerScene({{"label", ""}})}},
         "scenes/S.json: objects[0].components[1].label: must be set: a reference to Marker"},
        {"required reference of a record missing",
         {{"records/Stats.json", R"({"type": "Tuning"})"}},
         "records/Stats.json: spawn: must be set: a reference to GameObject"},
        {"template without the component its user needs",
         {{"scenes/S.json", SpawnerScene({{"enemy", R"("prefab:Lvl")"}})}},
         "scenes/S.json: objects[0].components[1].enemy: prefab 'Lvl' has no Probe component"},
        {"list entry without the component below it",
         {{"scenes/S.json",
           SpawnerScene({{"_levels", R"(["prefab:Lvl", "prefab:Lvl", "prefab:Lvl", "prefab:Lvl", "prefab:Lvl",
                                                           "prefab:Lvl", "prefab:Lvl", "prefab:Lvl", "prefab:Foe", "prefab:Lvl"])"}})}},
         "scenes/S.json: objects[0].components[1]._levels[8]: prefab 'Foe' has no Marker component on it or below it"},
        {"unresolved path",
         {{"prefabs/A.json", R"({"name": "A", "components": [{"type": "Linker", "target": "/A/Missing"}]})"}},
         "prefabs/A.json: components[0].target: no object at '/A/Missing' in this file"},
        {"unknown prefab name",
         {{"prefabs/A.json", R"({"components": [{"type": "Linker", "target": "prefab:Nope"}]})"}},
         "prefabs/A.json: components[0].target: no prefab named 'Nope'"},
        {"unknown record name",
         {{"prefabs/A.json", R"({"components": [{"type": "Linker", "tuning": "record:Nope"}]})"}},
         "prefabs/A.json: components[0].tuning: no record named 'Nope'"},
        {"record of the wrong type",
         {{"prefabs/A.json", R"({"components": [{"type": "Linker", "tuning": "record:Other"}]})"}},
         "prefabs/A.json: components[0].tuning: record 'Other' is a OtherTuning, expected a Tuning"},
        {"object without the referenced component",
         {{"prefabs/A.json", R"({"name": "A", "components": [{"type": "Linker", "kinds": "/A"}]})"}},
         "prefabs/A.json: components[0].kinds: object '/A' is not a AllKinds and has no AllKinds component"},
        {"named component missing",
         {{"prefabs/A.json", R"({"components": [{"type": "Linker", "anyComponent": "prefab:Foe#Marker"}]})"}},
         "prefabs/A.json: components[0].anyComponent: prefab 'Foe' has no Marker component"},
        {"named component of the wrong type",
         {{"prefabs/A.json", R"({"components": [{"type": "Linker", "kinds": "prefab:Foe#Probe"}]})"}},
         "prefabs/A.json: components[0].kinds: prefab 'Foe'#Probe is not a AllKinds"},
        {"not a reference at all",
         {{"prefabs/A.json", R"({"components": [{"type": "Linker", "target": "Foe"}]})"}},
         "prefabs/A.json: components[0].target: expected a reference ('/Path/To/Object', 'prefab:NAME' or 'record:NAME'), got "
         "'Foe'"},
        {"path inside a record",
         {{"records/R.json", R"({"type": "Tuning", "spawn": "/Foe"})"}},
         "records/R.json: spawn: a path '/Foe' needs an object tree; records name prefab:NAME or record:NAME"},
        {"unknown prefab placed",
         {{"prefabs/A.json", R"({"children": [{"prefab": "Nope"}]})"}},
         "prefabs/A.json: children[0].prefab: no prefab named 'Nope'"},
        {"prefab placing itself",
         {{"prefabs/A.json", R"({"children": [{"prefab": "A"}]})"}},
         "prefabs/A.json: children[0].prefab: prefab 'A' places itself: A -> A"},
        {"unknown layer",
         {{"prefabs/A.json", R"({"layer": "Enemy"})"}},
         "prefabs/A.json: layer: unknown layer 'Enemy' (layers: Default, Squad)"},
        {"layer number out of range",
         {{"prefabs/A.json", R"({"layer": 32})"}},
         "prefabs/A.json: layer: expected a layer name or a number from 0 to 31, got a number"},
        {"unknown key on an object",
         {{"prefabs/A.json", R"({"nmae": "A"})"}},
         "prefabs/A.json: nmae: unknown key 'nmae' (expected name, active, layer, transform, components, children)"},
        {"overrides without a prefab",
         {{"prefabs/A.json", R"({"overrides": {}})"}},
         "prefabs/A.json: overrides: unknown key 'overrides' (expected name, active, layer, transform, components, children)"},
        {"override of a missing object",
         {{"prefabs/A.json", R"({"children": [{"prefab": "Lvl", "overrides": {"Sgn": {}}}]})"}},
         "prefabs/A.json: children[0].overrides.Sgn: prefab 'Lvl' has no object 'Sgn'"},
        {"override of a missing component",
         {{"prefabs/A.json", R"({"children": [{"prefab": "Lvl", "overrides": {"Sign": {"Probe": {}}}}]})"}},
         "prefabs/A.json: children[0].overrides.Sign.Probe: 'Sign' of prefab 'Lvl' has no Probe component"},
        {"override of an unknown field",
         {{"prefabs/A.json", R"({"children": [{"prefab": "Foe", "overrides": {".": {"Probe": {"numbr": 1}}}}]})"}},
         "prefabs/A.json: children[0].overrides[\".\"].Probe.numbr: Probe has no field 'numbr' (fields: number)"},
        {"transform listed as a component",
         {{"prefabs/A.json", R"({"components": [{"type": "Transform"}]})"}},
         "prefabs/A.json: components[0].type: the transform is set with the object's \"transform\", not as a component"},
        {"record type as a component",
         {{"prefabs/A.json", R"({"components": [{"type": "Tuning"}]})"}},
         "prefabs/A.json: components[0].type: 'Tuning' is a record type, not a component type"},
        {"component type as a record",
         {{"records/R.json", R"({"type": "Marker"})"}},
         "records/R.json: type: 'Marker' is a component type, not a record type"},
        {"unknown record type",
         {{"records/R.json", R"({"type": "Stats"})"}},
         "records/R.json: type: unknown record type 'Stats'"},
        {"name with a slash",
         {{"prefabs/A.json", R"({"name": "A/B"})"}},
         "prefabs/A.json: name: a name cannot hold '/' or '#' (they separate paths and types): 'A/B'"},
        {"two templates of one name",
         {{"layouts/Foe.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 1]]}})"}},
         "prefabs/Foe.json: a prefab named 'Foe' is also defined in layouts/Foe.json"},
        {"scene missing from the build",
         {{"build.json", R"({"scenes": ["Game"]})"}},
         "build.json: scenes[0]: no scene file scenes/Game.json"},
        {"piece off the track",
         {{"layouts/L.json",
           R"({"track": {"points": [[0, 0, 0], [0, 0, 10]]}, "pieces": [{"prefab": "Foe", "distance": 12}]})"}},
         "layouts/L.json: pieces[0].distance: distance 12.000000 is off the track (its length is 10.000000)"},
        {"piece without a prefab",
         {{"layouts/L.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 10]]}, "pieces": [{"distance": 1}]})"}},
         "layouts/L.json: pieces[0]: a piece names its prefab: {\"prefab\": NAME, \"distance\": ...}"},
        {"track of one point",
         {{"layouts/L.json", R"({"track": {"points": [[0, 0, 0]]}})"}},
         "layouts/L.json: track.points: a track needs at least 2 control points, has 1"},
        // Colours run from 0 to 1; a value from a stray edit would wash the screen out.
        {"colour part past 1",
         {{"prefabs/A.json", Thing(R"("tint": [1.2e29, 0, 0])")}},
         "prefabs/A.json: components[0].tint: a colour's parts run from 0 to 1; element 0 is 1.2e+29"},
        {"negative colour part",
         {{"prefabs/A.json", Thing(R"("tint": [0, 0, 0, -0.5])")}},
         "prefabs/A.json: components[0].tint: a colour's parts run from 0 to 1; element 3 is -0.5"},
        // Every size a file can ask for is bounded: each copy of a template repeats it.
        {"text too long",
         {{"prefabs/A.json", Thing("\"label\": \"" + std::string(1025, 'x') + "\"")}},
         "prefabs/A.json: components[0].label: a text of 1025 bytes is longer than the limit of 1024; refused"},
        {"name too long",
         {{"prefabs/A.json", "{\"name\": \"" + std::string(2000, 'n') + "\"}"}},
         "prefabs/A.json: name: a name of 2000 bytes is longer than the limit of 1024; refused"},
        {"list too long",
         {{"prefabs/A.json", Thing("\"ints\": [" + Repeated("0", 1025) + "]")}},
         "prefabs/A.json: components[0].ints: a list of 1025 entries is longer than the limit of 1024; refused"},
        {"list of lists too long",
         {{"prefabs/A.json", Thing("\"grid\": [[], [" + Repeated("1", 1100) + "]]")}},
         "prefabs/A.json: components[0].grid[1]: a list of 1100 entries is longer than the limit of 1024; refused"},
        {"curve too long",
         {{"prefabs/A.json", Thing("\"curve\": [" + Repeated("[0, 0]", 1025) + "]")}},
         "prefabs/A.json: components[0].curve: a curve of 1025 keys is longer than the limit of 1024; refused"},
        // The road is built along the track: a far point or a long track would take all memory.
        {"track point far from the origin",
         {{"layouts/L.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 10], [0, 0, -2147483649]]}})"}},
         "layouts/L.json: track.points[2][2]: a track point lies within 10000 of the layout's origin on each axis; "
         "this one is at -2.14748e+09"},
        {"track point a million away",
         {{"layouts/L.json", R"({"track": {"points": [[0, 0, 0], [1e6, 0, 0]]}})"}},
         "layouts/L.json: track.points[1][0]: a track point lies within 10000 of the layout's origin on each axis; "
         "this one is at 1e+06"},
        {"track longer than the limit",
         {{"layouts/L.json",
           R"({"track": {"points": [[0, 0, 0], [0, 0, 9000], [9000, 0, 9000], [9000, 0, 0], [100, 0, 0]]}})"}},
         "layouts/L.json: track.points: the points span 35900 units, longer than the limit of 20000 for a track; refused"},
        {"track of too many points",
         {{"layouts/L.json", "{\"track\": {\"points\": [" + Repeated("[0, 0, 1]", 1001) + "]}}"}},
         "layouts/L.json: track.points: a track of 1001 points is longer than the limit of 1000; refused"},
        // A layout is played only when a scene the game runs refers to it.
        {"layout no scene refers to",
         {{"build.json", R"({"scenes": ["S"]})"},
          {"scenes/S.json", SpawnerScene({})},
          {"layouts/Level9.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 10]]}})"}},
         "layouts/Level9.json: no scene of build.json places or names layout 'Level9', so it is never played; refer "
         "to it (e.g. in a level list, \"prefab:Level9\") or remove the file"},
        {"collision pair naming an unknown layer",
         {{"physics.json", R"({"layers": {"Squad": 8}, "collisions": [["Squad", "Gate"]]})"}},
         "physics.json: collisions[0][1]: unknown layer 'Gate'"},
        {"two names for one layer",
         {{"physics.json", R"({"layers": {"Squad": 8, "Copter": 8}})"}},
         "physics.json: layers.Copter: layer 8 is already named 'Squad'"},
    };
}

class BrokenContent : public ContentTest {};

TEST_F(BrokenContent, EachProblemGivesItsOneLine) {
    for (const Broken& c : Cases()) {
        // A failed expectation does not leave the loop, so the label is needed to tell which case
        // it came from.
        SCOPED_TRACE(c.what);
        // Made anew for each case, so no broken file is carried into the next one.
        ContentFiles files;
        for (const auto& [name, text] : Support()) files.files[name] = text;
        // Written after the supporting files, because the later assignment wins: the case of the
        // record without its spawn depends on replacing the valid Stats record.
        for (const auto& [name, text] : c.files) files.files[name] = text;
        ContentCheckResult r = CheckContentFiles(files);
        // Compares the whole report and not just a part of it, so an extra line fails as surely as
        // a wrong one.
        EXPECT_EQ(r.Report(), c.expected + "\n");
        // The exit status is 2 when there are problems and 0 when the content is valid.
        EXPECT_EQ(r.ExitStatus(), 2);
    }
}

// Keeps the table above honest: if the shared files or the unchanged spawner had a problem of
// their own, its line would turn up in the other reports, and this test names the cause directly.
TEST_F(BrokenContent, TheSupportingContentAloneIsValid) {
    ContentFiles files;
    for (const auto& [name, text] : Support()) files.files[name] = text;
    // The scene is not among the supporting files, so it is added here without changes to test the
    // defaults as well.
    files.files["scenes/S.json"] = SpawnerScene({});
    ContentCheckResult r = CheckContentFiles(files);
    EXPECT_TRUE(r.ok()) << r.Report();
    EXPECT_EQ(r.ExitStatus(), 0);
}

// What is reached from a scene of the build is played: placed in it, named by
// one of its fields, or by a record, through any number of templates.
TEST_F(BrokenContent, LayoutsReachedFromTheBuildsScenesPass) {
    // The smallest layout that loads, two points and no pieces, so that being unreached is the one
    // thing that could be said of it.
    const std::string layout = R"({"track": {"points": [[0, 0, 0], [0, 0, 10]]}})";
    const struct {
        // Serves as the trace label and also decides below whether a build list is made, so the
        // words "no build list" must match in both places.
        const char* how;
        // Holds what refers to the layout; the layout itself is the same in all four cases. In the
        // record case the scene names nothing, so a record counts as a starting point even if no
        // scene refers to it.
        std::map<std::string, std::string> files;
    } cases[] = {
        {"named by a field of a scene",
         {{"scenes/S.json",
           R"({"objects": [{"name": "S", "components": [{"type": "Linker", "many": ["prefab:L"]}]}]})"}}},
        {"placed in a template a scene places",
         {{"scenes/S.json", R"({"objects": [{"prefab": "Holder"}]})"},
          {"prefabs/Holder.json", R"({"children": [{"prefab": "L"}]})"}}},
        {"named by a record",
         {{"scenes/S.json", R"({"objects": [{"name": "S"}]})"},
          {"records/Stats.json", R"({"type": "Tuning", "spawn": "prefab:L"})"}}},
        // Without a build list nothing runs, and nothing is said of layouts.
        {"no build list", {{"scenes/Other.json", R"({"objects": [{"name": "S"}]})"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ContentFiles files;
        for (const auto& [name, text] : Support()) files.files[name] = text;
        // Made a std::string so that the text is compared and not two pointers. The list names S
        // alone, and having a list is what turns on the search for layouts that are never played.
        if (std::string(c.how) != "no build list") files.files["build.json"] = R"({"scenes": ["S"]})";
        files.files["layouts/L.json"] = layout;
        // Written last, so in the record case the new Stats, whose spawn is L, takes the place of
        // the one that names Foe.
        for (const auto& [name, text] : c.files) files.files[name] = text;
        ContentCheckResult r = CheckContentFiles(files);
        EXPECT_TRUE(r.ok()) << r.Report();
    }
}

TEST_F(BrokenContent, ANameRuleTakesItsNamesFromTheRecordsThatListThem) {
    // Says that each text in AllKinds' names must be the title of a step in some Tuning record.
    // The rules are kept per type outside the test, so this one stays in force until it is taken
    // back at the end.
    ContentRules::For("AllKinds").NameFrom("names", "Tuning", "steps.title");
    const std::string stats =
        R"({"type": "Tuning", "spawn": "prefab:Foe", "steps": [{"title": "Red"}, {"title": "Blue"}]})";
    const struct {
        const char* what;
        // False leaves the set without any Tuning record, which is a different problem from a
        // record that does not list the name.
        bool withRecord;
        std::string names;
        // The whole report with its line breaks, unlike the expected line in Broken; empty means
        // the names are accepted. The known titles are listed in sorted order, Blue before Red,
        // although the record has Red first. Without a record two names are used, but the first
        // one alone is reported.
        std::string expected;
    } cases[] = {
        {"listed names and the empty name", true, R"(["Red", "", "Blue"])", ""},
        {"a name no record lists", true, R"(["Red", "Green"])",
         "prefabs/A.json: components[0].names[1]: no Tuning record lists a name 'Green' (steps.title has: Blue, Red)\n"},
        {"no record at all, said once", false, R"(["Red", "Green"])",
         "prefabs/A.json: components[0].names[0]: names 'Red', but no Tuning record in records/ lists any names "
         "(steps.title); later uses are not reported\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentFiles files;
        // Takes Foe alone, because the full supporting set holds a Tuning record and the case
        // without one could not be made.
        files.files["prefabs/Foe.json"] = Support().at("prefabs/Foe.json");
        if (c.withRecord) files.files["records/Stats.json"] = stats;
        files.files["prefabs/A.json"] = Thing("\"names\": " + c.names);
        EXPECT_EQ(CheckContentFiles(files).Report(), c.expected);
    }
    // Puts empty rules back, or later checks of AllKinds in this process would still ask for
    // listed names. The loop above uses EXPECT and not ASSERT, so a failure there cannot skip this
    // line.
    ContentRules::For("AllKinds") = TypeRules();
}

TEST_F(BrokenContent, EveryProblemIsReportedNotOnlyTheFirst) {
    // One prefab has five mistakes in three components and the other cannot be parsed at all.
    // Neither may keep the rest from being looked at.
    ContentCheckResult r = CheckContentFiles(Files({
        {"prefabs/A.json", R"({"name": "A", "components": [
            {"type": "AllKinds", "count": "x", "speed": true, "nope": 1},
            {"type": "Rocket"},
            {"type": "Linker", "target": "/A/B"}]})"},
        {"prefabs/B.json", "[1, 2"},
    }));
    // An ASSERT, because the lines below read entries 0 to 5 and a shorter list would be read past
    // its end.
    ASSERT_EQ(r.errors.size(), 6u) << r.Report();
    // B comes before A, so malformed text is reported ahead of problems in files that parse.
    // Column 6 is one past the last of the five characters, where the closing bracket was
    // expected.
    EXPECT_EQ(
        r.errors[0].ToString(),
        "prefabs/B.json: line 1, column 6: malformed JSON: syntax error while parsing array - unexpected end of input; "
        "expected ']'");
    // Stands before the fields of components[0], so unknown types are found in an earlier pass
    // than field values.
    EXPECT_EQ(r.errors[1].ToString(), "prefabs/A.json: components[1].type: unknown component type 'Rocket'");
    EXPECT_EQ(r.errors[2].path, "components[0].count");
    EXPECT_EQ(r.errors[3].path, "components[0].speed");
    EXPECT_EQ(r.errors[4].path, "components[0].nope");
    // The reference is still resolved although the component before it has an unknown type.
    EXPECT_EQ(r.errors[5].path, "components[2].target");
}

TEST_F(BrokenContent, AProblemInsideAPlacedTemplateIsReportedOnceAtItsSource) {
    ContentCheckResult r = CheckContentFiles(Files({
        {"prefabs/Gate.json", R"({"components": [{"type": "AllKinds", "count": "x"}]})"},
        {"prefabs/Row.json", R"({"children": [{"prefab": "Gate"}, {"prefab": "Gate"}, {"prefab": "Gate"}]})"},
    }));
    // Row places Gate three times, yet there is one line, and its path starts in Gate.json and not
    // at children[0] of Row.json. Otherwise a mistake in a much-used template would fill the
    // report with copies.
    EXPECT_EQ(r.Report(), "prefabs/Gate.json: components[0].count: expected an integer, got a string\n");
}

TEST_F(BrokenContent, DeepOrHugeInputIsRefusedWithAReason) {
    // A reader that calls itself for each bracket could run out of stack on this, so the limit has
    // to act while reading. With 128 levels allowed, the bracket at column 129 is the first one
    // refused.
    std::string deep(100000, '[');
    ContentCheckResult r = CheckContentFiles(Files({{"prefabs/A.json", deep}}));
    EXPECT_EQ(r.Report(), "prefabs/A.json: line 1, column 129: nested deeper than 128 levels; refused\n");

    std::string children = R"({"name": "x")";
    // Each round adds an object and an array around the text, two levels, so 200 rounds go far
    // past 128. This time the nesting uses keys a prefab knows, and the limit is met long before
    // the innermost object.
    for (int i = 0; i < 200; ++i) children = R"({"children": [)" + children + "]}";
    r = CheckContentFiles(Files({{"prefabs/A.json", children}}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].message, "nested deeper than 128 levels; refused");

    // 5u << 20 is 5242880 spaces, and the two brackets make it 5242882, the size in the message;
    // the limit is 4 * 1048576 bytes. There is little in it but blanks, so the size is what gets
    // it refused.
    std::string huge = "[" + std::string(5u << 20, ' ') + "]";
    r = CheckContentFiles(Files({{"prefabs/A.json", huge}}));
    EXPECT_EQ(r.Report(), "prefabs/A.json: file of 5242882 bytes is larger than the limit of 4194304 bytes; refused\n");

    std::string wide = "{";
    // Keys run from k0 to k4999 with no repeats, so the object really has 5000 of them, more than
    // 4096. The file stays far below the size limit, so this rule has to catch it.
    for (int i = 0; i < 5000; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 0";
    r = CheckContentFiles(Files({{"prefabs/A.json", wide + "}"}}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].message, "an object with more than 4096 keys; refused");

    // Templates that fan out into one another stop at an object count.
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += std::string(i ? ", " : "") + "{}";
    // Writes a prefab that places the named one fifty times.
    auto placeFifty = [](const std::string& prefab) {
        std::string out;
        for (int i = 0; i < 50; ++i) out += std::string(i ? ", " : "") + R"({"prefab": ")" + prefab + "\"}";
        return R"({"children": [)" + out + "]}";
    };
    // A places B fifty times, B places C fifty times and C has fifty children, so A stands for 50
    // * 50 * 50 = 125000 innermost objects, from three small files only three levels deep. Neither
    // the size nor the depth limit would stop that.
    r = CheckContentFiles(Files({{"prefabs/C.json", R"({"children": [)" + fifty + "]}"},
                                 {"prefabs/B.json", placeFifty("C")},
                                 {"prefabs/A.json", placeFifty("B")}}));
    ASSERT_EQ(r.errors.size(), 1u) << r.Report();
    EXPECT_EQ(r.errors[0].message, "more than 100000 objects; refused");

    // Templates placed inside each other without end (each one distinct) stop at a depth.
    ContentFiles chain;
    // P0 places P1 and so on down to P39, which is empty. No name comes twice, so the test for a
    // prefab placing itself finds nothing and the depth limit has to end it.
    for (int i = 0; i < 40; ++i)
        chain.files["prefabs/P" + std::to_string(i) + ".json"] =
            i == 39 ? "{}" : R"({"children": [{"prefab": "P)" + std::to_string(i + 1) + R"("}]})";
    r = CheckContentFiles(chain);
    // Must hold before errors[0] is read. The number of errors is left open, since the chain that
    // starts at P1 is too deep as well.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors[0].message, "prefabs placed inside each other deeper than 32 levels; refused");
}

TEST_F(BrokenContent, AFailedLoadInstallsNothingAndKeepsWhatWasLoaded) {
    // A good set goes in first, so that there is something a failed load could spoil: one scene,
    // damage 3 and the template Old.
    Load(Files({{"build.json", R"({"scenes": ["One"]})"},
                {"scenes/One.json", R"({"objects": [{"name": "First"}]})"},
                {"records/Stats.json", R"({"type": "Tuning", "damage": 3, "spawn": "prefab:Old"})"},
                {"prefabs/Old.json", R"({"name": "Old"})"}}));
    // Counted before the failing load, so a template built and then left behind would show as a
    // higher number.
    size_t templateRoots = Engine::Get().templates().GetRootGameObjects().size();
    int physicsCalls = 0;
    // Counts how often a layer table is handed on; a load that fails must not do so even once.
    SetLayerTableHandler([&](const LayerTable&) { ++physicsCalls; });

    // Bad.json is the one broken file. The others would each change something: a second scene,
    // another object in One, a layer table, damage 5 and the template New. Whatever was installed
    // before the problem was found would be seen in one of the checks below.
    ContentCheckResult r =
        LoadContentFiles(Files({{"build.json", R"({"scenes": ["One", "Two"]})"},
                                {"scenes/One.json", R"({"objects": [{"name": "Changed"}]})"},
                                {"scenes/Two.json", R"({"objects": [{"name": "Second"}]})"},
                                {"physics.json", R"({"layers": {"Squad": 8}})"},
                                {"records/Stats.json", R"({"type": "Tuning", "damage": 5, "spawn": "prefab:New"})"},
                                {"prefabs/New.json", R"({"name": "New"})"},
                                {"prefabs/Bad.json", R"({"components": [{"type": "Rocket"}]})"}}));
    // The handler refers to a local variable, so it is taken off before the test can return, which
    // the ASSERT below may do early.
    SetLayerTableHandler({});
    EXPECT_EQ(r.Report(), "prefabs/Bad.json: components[0].type: unknown component type 'Rocket'\n");
    EXPECT_EQ(Prefabs::Get("New"), nullptr);
    ASSERT_NE(Prefabs::Get("Old"), nullptr);
    EXPECT_EQ(Engine::Get().templates().GetRootGameObjects().size(), templateRoots);
    // Still the loaded 3 and not 5, so the record has been neither replaced nor written over.
    EXPECT_EQ(Records::Get<Tuning>("Stats")->damage, 3);
    EXPECT_EQ(physicsCalls, 0);
    // -1 means the name is unknown; from the new physics.json it would be 8.
    EXPECT_EQ(LoadedLayerTable().NameToLayer("Squad"), -1);
    EXPECT_EQ(Engine::Get().SceneCountInBuild(), 1);
    // Loads the scene after the failure, to show that the stored description is still the one with
    // First and not the one with Changed.
    SceneManager::LoadScene(0);
    EXPECT_NE(SceneManager::GetActiveScene().Find("First"), nullptr);
}

// A plain TEST without the fixture, because it has to run with no engine present; it therefore
// registers the types itself.
TEST(CheckContentAlone, NeedsNoEngineAndInstallsNothing) {
    RegisterToyContentTypes();
    // Stops here if an engine is still around, since what follows would then prove nothing.
    ASSERT_EQ(Engine::Current(), nullptr);
    ContentCheckResult r =
        CheckContentFiles(Files({{"records/Stats.json", R"({"type": "Tuning", "spawn": "prefab:Foe"})"},
                                 {"prefabs/Foe.json", R"({"components": [{"type": "Probe"}]})"}}));
    EXPECT_TRUE(r.ok()) << r.Report();
    // The content is valid, yet neither lookup finds it: checking leaves nothing behind for the
    // game to use.
    EXPECT_EQ(Records::Find("Stats"), nullptr);
    EXPECT_EQ(Prefabs::Get("Foe"), nullptr);
    // Loading does need one.
    EXPECT_EQ(LoadContentFiles({}).Report(), "content: loading content needs an engine; create it first\n");
}

}  // namespace
}  // namespace contenttest

namespace contenttest {
namespace {

// Has one number, one list of numbers and one reference, so that for each sort of rule some field
// is of the wrong kind. It has no text field, so a name rule cannot fit it anywhere.
class Ruled final : public Component {
public:
    float speed = 0;
    std::vector<int32_t> levels;
    Ref<GameObject> target;
    // Shows the fields to a visitor together with their names; rules and messages refer to fields
    // by these names.
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("levels", levels);
        v("target", target);
    }
};

TEST(ContentRulesCheck, ARuleThatNamesNoFieldOrTheWrongKindIsReported) {
    RegisterToyContentTypes();
    // Must come before the check, which looks the rules' field names up in the registered type.
    TypeRegistry::RegisterComponent<Ruled>("Ruled");
    // Eight rules, of which one fits: a range on levels, which applies to the numbers in the list.
    // The others fail in different ways: "level" is no field, speed is neither a list nor text,
    // levels is not a reference, target is neither a number nor text, Marker is not a record type,
    // and damage is a number and holds no names.
    ContentRules::For("Ruled")
        .PerLevel("level")
        .Range("target", 0, 1)
        .PerLevel("speed")
        .Required("levels")
        .Range("levels", 0, 9)
        .NameFrom("speed", "Tuning", "steps.title")
        .NameFrom("target", "Marker", "x")
        .NameFrom("target", "Tuning", "damage");
    // Needs no files, since the rules are checked against the types alone. The lines come sorted
    // by field and not in the order the rules were given. The two name rules on target share one
    // line about its kind and then get one each about their source.
    ContentCheckResult r = CheckContentFiles({});
    // Rules of the right kind ("levels" as numbers in a range) pass.
    EXPECT_EQ(r.Report(),
              "content rules: Ruled.level: Ruled has no field 'level'\n"
              "content rules: Ruled.levels: a reference rule needs a reference field\n"
              "content rules: Ruled.speed: a per-level rule needs a list field\n"
              "content rules: Ruled.speed: a name rule needs a text field\n"
              "content rules: Ruled.target: a range rule needs a number field\n"
              "content rules: Ruled.target: a name rule needs a text field\n"
              "content rules: Ruled.target: the names come from an unknown record type 'Marker'\n"
              "content rules: Ruled.target: Tuning has no text field 'damage' to take the names from\n");
    // Wrong rules are reported even for an empty set of files, so leaving these in place would
    // make later checks in this process fail.
    ContentRules::For("Ruled") = TypeRules();
}

}  // namespace
}  // namespace contenttest
