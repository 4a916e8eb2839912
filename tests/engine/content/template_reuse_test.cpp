// Building each template once and copying it where it is placed must give the
// very objects and fields that building every placement afresh gives: the two
// builds of the same content are written out and compared line by line.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/internal/content_build.h"
#include "tests/support/tree_dump.h"

namespace contenttest {
namespace {

using content::BuildOutput;

struct Built {
    Scene templates{"templates", -1, false};
    Scene staged{"scenes", -1, false};
    BuildOutput out;
    std::vector<std::string> Lines() const {
        std::vector<GameObject*> roots;
        for (const auto& [name, root] : out.prefabs) roots.push_back(root);
        for (const content::StagedScene& s : out.scenes) roots.insert(roots.end(), s.roots.begin(), s.roots.end());
        return treedump::Dump(roots);
    }
};

class TemplateReuse : public ContentTest {
protected:
    // Both builds; the fresh one must have found no problem.
    void Compare(const ContentFiles& files, bool reuseExpected) {
        Built fresh;
        content::ErrorList errors;
        content::BuildContent(files, fresh.templates, fresh.staged, fresh.out, errors);
        ASSERT_TRUE(errors.empty()) << errors.errors().front().ToString();
        Built reused;
        EXPECT_EQ(content::BuildContentReusingTemplates(files, reused.templates, reused.staged, reused.out),
                  reuseExpected);
        if (!reuseExpected) return;
        std::vector<std::string> a = fresh.Lines(), b = reused.Lines();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "line " << i;
        EXPECT_EQ(fresh.templates.objects().size(), reused.templates.objects().size());
        EXPECT_EQ(fresh.staged.objects().size(), reused.staged.objects().size());
    }
};

// Prefabs placed three deep with changes at every level, references into and
// out of the copies, a variant, a prefab placed before its own turn (A places
// Z), a scene placing them, and a layout whose pieces are prefabs.
const ContentFiles kNested = Files({
    {"records/Stats.json",
     R"({"type": "Tuning", "damage": 3, "spawn": "prefab:Z", "steps": [{"cost": 1, "targets": []}]})"},
    {"prefabs/Z.json", R"({"name": "Z", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
        "components": [{"type": "AllKinds", "count": 1, "mood": "Angry", "tint": "#FF8800", "curve": [[0, 0], [1, 2]],
                        "step": {"cost": 4, "title": "z"}},
                       {"type": "Linker", "target": "/Z/Eye", "kinds": "/Z#AllKinds", "place": "/Z/Eye#Transform",
                        "tuning": "record:Stats", "many": ["/Z", "/Z/Eye", "prefab:Lone"]}],
        "children": [{"name": "Eye", "active": false, "layer": 3, "components": [{"type": "Probe", "number": 2}]}]})"},
    {"prefabs/Lone.json", R"({"components": [{"type": "Linker", "target": "prefab:Z"}]})"},
    {"prefabs/A.json", R"({"name": "A", "components": [{"type": "Linker", "target": "/A/Inner/Eye"}],
        "children": [{"prefab": "Z", "name": "Inner", "transform": {"scale": [2, 2, 2]},
                      "components": [{"type": "Marker"}], "children": [{"name": "Added"}],
                      "overrides": {".": {"AllKinds": {"count": 5}, "Linker": {"kinds": "/A/Inner#AllKinds"}},
                                    "Eye": {"active": true, "Probe": {"number": 9, "enabled": false}}}},
                     {"prefab": "Z"}]})"},
    {"prefabs/B.json", R"({"name": "B", "children": [
        {"prefab": "A", "overrides": {"Inner/Eye": {"Probe": {"number": 11}}, "Inner": {"Linker": {"target": "/B/Far"}}}},
        {"name": "Far", "components": [{"type": "Linker", "target": "/B/A/Inner/Added", "anyComponent": "/B/A/Inner/Eye#Probe"}]},
        {"prefab": "A", "name": "A2"}]})"},
    {"prefabs/AVariant.json", R"({"prefab": "A", "overrides": {"Inner": {"AllKinds": {"label": "variant"}}}})"},
    {"layouts/Level.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 40]]},
        "pieces": [{"prefab": "B", "distance": 5, "offset": 1},
                   {"prefab": "AVariant", "distance": 10, "offset": [-1, 0.5], "rotation": [0, 180, 0],
                    "overrides": {"Inner": {"AllKinds": {"count": 7}}}}],
        "objects": [{"name": "Arena", "components": [{"type": "Linker", "target": "/Level/B/Far", "tuning": "record:Stats"}]}]})"},
    {"scenes/Game.json", R"({"objects": [
        {"name": "Root", "components": [{"type": "Linker", "target": "prefab:B", "many": ["/Root/Here/Inner", "prefab:Level"]}],
         "children": [{"prefab": "AVariant", "name": "Here", "overrides": {"Inner/Eye": {"layer": 4}}}]},
        {"prefab": "B"}]})"},
    {"build.json", R"({"scenes": ["Game"]})"},
});

TEST_F(TemplateReuse, CopiesEqualFreshBuilds) { Compare(kNested, true); }

// Where a copy could differ from a fresh build, or a limit might be met, the
// quick build declines and the full one does the work (and the load still holds).
TEST_F(TemplateReuse, DeclinesWhereACopyCouldDiffer) {
    struct Case {
        const char* what;
        ContentFiles files;
    };
    const Case cases[] = {
        // A template naming itself: a copy would point at the copy, a fresh build at the template.
        {"a prefab naming itself",
         Files(
             {{"prefabs/Self.json", R"({"name": "Self", "components": [{"type": "Linker", "target": "prefab:Self"}]})"},
              {"prefabs/Holder.json", R"({"name": "Holder", "children": [{"prefab": "Self"}]})"}})},
        // The same through a prefab placed inside it: Inner's reference would follow the copy of Outer.
        {"a prefab naming one that holds it",
         Files({{"prefabs/Inner.json",
                 R"({"name": "Inner", "components": [{"type": "Linker", "target": "prefab:Outer"}]})"},
                {"prefabs/Outer.json", R"({"name": "Outer", "children": [{"prefab": "Inner"}]})"},
                {"prefabs/Top.json", R"({"name": "Top", "children": [{"prefab": "Outer"}]})"}})},
        // A layout's track comes from code, so a placed layout is built afresh.
        {"a placed layout", Files({{"layouts/L.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 10]]}})"},
                                   {"prefabs/P.json", R"({"name": "P", "children": [{"prefab": "L"}]})"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compare(c.files, false);
        ContentCheckResult r = LoadContentFiles(c.files);
        EXPECT_TRUE(r.ok()) << r.Report();
        UnloadContent();
    }
    // Loaded in full, the references keep naming the templates from inside the copies.
    Load(cases[0].files);
    GameObject* copy = Prefabs::Get("Holder")->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(), Prefabs::Get("Self"));
    UnloadContent();
    Load(cases[1].files);
    GameObject* inner = Prefabs::Get("Top")->transform()->Find("Outer/Inner")->gameObject();
    EXPECT_EQ(inner->GetComponent<Linker>()->target.Get(), Prefabs::Get("Outer"));
}

// Templates nested close to the limit: a copy placed one level deeper would
// cross it, so the result and the message are the full build's.
TEST_F(TemplateReuse, NestingLimitHoldsForCopies) {
    ContentFiles f;
    const size_t n = content::kMaxTemplateNesting;
    for (size_t i = 0; i + 1 < n; ++i)
        f.files["prefabs/P" + std::to_string(i) + ".json"] =
            R"({"children": [{"prefab": "P)" + std::to_string(i + 1) + R"("}]})";
    f.files["prefabs/P" + std::to_string(n - 1) + ".json"] = R"({"name": "Leaf"})";
    ContentCheckResult r = CheckContentFiles(f);
    EXPECT_TRUE(r.ok()) << r.Report();
    f.files["prefabs/Top.json"] = R"({"children": [{"prefab": "P0"}]})";
    r = CheckContentFiles(f);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.Report().find("deeper than " + std::to_string(n) + " levels"), std::string::npos) << r.Report();
}

}  // namespace
}  // namespace contenttest
