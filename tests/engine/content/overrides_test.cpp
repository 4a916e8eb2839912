// Placing a template with changes: fields of its components, its objects'
// placement and switches, added components and children; the template stays as it was.
#include <gtest/gtest.h>

#include "content_fixture.h"

namespace contenttest {
namespace {

class Overrides : public ContentTest {};

// Shared by the tests below, whose expected values come from here: count 1, label "good", Visual
// at height 1 with number 1. The Linker on Visual points up at its own root, which shows whether
// references are redirected when the template is copied.
const char* kGate = R"({"name": "Gate",
    "components": [{"type": "AllKinds", "count": 1, "label": "good", "mood": "Calm"}],
    "children": [{"name": "Visual", "transform": {"position": [0, 1, 0]},
                  "components": [{"type": "Probe", "number": 1}, {"type": "Linker", "target": "/Gate"}]}]})";

TEST_F(Overrides, ChangeTheCopyAndLeaveTheTemplate) {
    // In "overrides" the key "." means the placed root and other keys are paths below it. Inside
    // an entry, "active" and "transform" belong to the object, while a component's type name leads
    // to that component's fields. "/Level/Plain" is a path in the file doing the placing, and it
    // names an object listed after the one that refers to it.
    Load(Files({{"prefabs/Gate.json", kGate}, {"prefabs/Level.json", R"({"name": "Level", "children": [
                    {"prefab": "Gate", "name": "BadGate", "active": false, "layer": 5,
                     "transform": {"position": [3, 0, 10]},
                     "components": [{"type": "Marker"}],
                     "children": [{"name": "Extra"}],
                     "overrides": {
                        ".": {"AllKinds": {"label": "bad", "mood": "Angry", "ints": [1, 2]}},
                        "Visual": {"active": false, "transform": {"scale": [2, 2, 2]},
                                   "Probe": {"number": 7, "enabled": false},
                                   "Linker": {"kinds": "/Level/Plain"}}}},
                    {"name": "Plain", "components": [{"type": "AllKinds", "count": 50}]},
                    {"prefab": "Gate"}]})"}}));
    GameObject* level = Prefabs::Get("Level");
    GameObject* bad = level->transform()->Find("BadGate")->gameObject();
    AllKinds& k = *bad->GetComponent<AllKinds>();
    EXPECT_EQ(k.label, "bad");
    EXPECT_EQ(k.mood, Mood::Angry);
    EXPECT_EQ(k.count, 1);  // not overridden: the template's value
    EXPECT_EQ(k.ints, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(bad->activeSelf());
    EXPECT_EQ(bad->layer(), 5);
    EXPECT_EQ(bad->transform()->localPosition(), Vec3(3, 0, 10));
    // Marker is not part of the template; components and children listed beside "prefab" are added
    // to the template's own.
    EXPECT_NE(bad->GetComponent<Marker>(), nullptr);
    EXPECT_NE(bad->transform()->Find("Extra"), nullptr);

    GameObject* visual = bad->transform()->Find("Visual")->gameObject();
    EXPECT_FALSE(visual->activeSelf());
    EXPECT_EQ(visual->transform()->localPosition(), Vec3(0, 1, 0));  // kept: only the scale changed
    EXPECT_EQ(visual->transform()->localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(visual->GetComponent<Probe>()->number, 7);
    EXPECT_FALSE(visual->GetComponent<Probe>()->enabled());
    // The template's own reference still points at this copy's root; the override's at the level.
    Linker& link = *visual->GetComponent<Linker>();
    EXPECT_EQ(link.target.Get(), bad);
    EXPECT_EQ(link.kinds.Get(), level->transform()->Find("Plain")->gameObject()->GetComponent<AllKinds>());

    // A plain placement keeps the template's name and values.
    GameObject* plainGate = level->transform()->GetChild(2)->gameObject();
    // This is the third child, after BadGate and Plain, placed with nothing but the prefab name.
    EXPECT_EQ(plainGate->Name(), "Gate");
    EXPECT_EQ(plainGate->GetComponent<AllKinds>()->label, "good");

    // Checked after Level was built from it: an override written through to the shared template
    // would show up here as "bad", 7 or an inactive Visual.
    GameObject* gate = Prefabs::Get("Gate");
    EXPECT_EQ(gate->GetComponent<AllKinds>()->label, "good");
    EXPECT_EQ(gate->transform()->Find("Visual")->gameObject()->GetComponent<Probe>()->number, 1);
    EXPECT_TRUE(gate->transform()->Find("Visual")->gameObject()->activeSelf());
}

TEST_F(Overrides, TheOuterPlacementWinsOverTheInner) {
    // The count goes from 1 in Gate to 2 in GatePair to 3 in Variant, the outermost placement
    // being applied last. Variant does not mention the label, so GatePair's "inner" has to come
    // through. Variant also shows that a prefab file's root can itself be a placement.
    Load(Files({{"prefabs/Gate.json", kGate},
                {"prefabs/GatePair.json", R"({"name": "GatePair", "children": [
                    {"prefab": "Gate", "name": "L", "overrides": {".": {"AllKinds": {"count": 2, "label": "inner"}}}}]})"},
                {"prefabs/Variant.json", R"({"prefab": "GatePair", "name": "Variant",
                    "overrides": {"L": {"AllKinds": {"count": 3}}}})"}}));
    // GatePair must still hold 2 although Variant, built from it, says 3.
    AllKinds& inner = *Prefabs::Get("GatePair")->transform()->Find("L")->gameObject()->GetComponent<AllKinds>();
    EXPECT_EQ(inner.count, 2);
    GameObject* variant = Prefabs::Get("Variant");
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->Name(), "Variant");
    AllKinds& outer = *variant->transform()->Find("L")->gameObject()->GetComponent<AllKinds>();
    EXPECT_EQ(outer.count, 3);
    EXPECT_EQ(outer.label, "inner");
}

TEST_F(Overrides, ACopyMadeWhilePlayingCarriesTheOverrides) {
    Load(Files({{"prefabs/Gate.json", kGate}, {"prefabs/BadGate.json", R"({"prefab": "Gate", "name": "BadGate",
                    "overrides": {"Visual": {"Probe": {"number": 9}}}})"}}));
    // Copies at run time, outside the content loader, so the override must already be part of the
    // BadGate template.
    GameObject* copy = Instantiate(*Prefabs::Get("BadGate"));
    Probe* probe = copy->transform()->Find("Visual")->gameObject()->GetComponent<Probe>();
    EXPECT_EQ(probe->number, 9);
    // Awake has run exactly once by the time Instantiate returns; no world step is needed for it.
    EXPECT_EQ(probe->awakes, 1);
    // The copy's inner reference was redirected to the copy's own root.
    EXPECT_EQ(copy->transform()->Find("Visual")->gameObject()->GetComponent<Linker>()->target.Get(), copy);
}

}  // namespace
}  // namespace contenttest
