// References: paths inside a file, components by type, templates and records by
// name, lists of them, and where each points once scenes and copies are made.
#include <gtest/gtest.h>

#include "content_fixture.h"

namespace contenttest {
namespace {

class References : public ContentTest {};

TEST_F(References, PathsInsideOneFileFindObjectsAndComponents) {
    Load(Files({{"prefabs/Rig.json", R"({
        "name": "Rig",
        "components": [{"type": "Linker",
            "target": "/Rig/Arm/Hand",
            "kinds": "/Rig/Arm",
            "place": "/Rig/Arm/Hand#Transform",
            "anyComponent": "/Rig/Arm/Hand#Marker",
            "many": ["/Rig", null, "/Rig/Arm"]}],
        "children": [{"name": "Arm", "components": [{"type": "Marker"}, {"type": "AllKinds"}],
                      "children": [{"name": "Hand", "components": [{"type": "Marker"}]}]}]})"}}));
    // Both Arm and Hand carry a Marker, and Arm lists its Marker before its AllKinds. A lookup
    // that ignored the path, or took the first component whatever its type, would therefore give a
    // wrong answer below.
    GameObject* rig = Prefabs::Get("Rig");
    GameObject* arm = rig->transform()->Find("Arm")->gameObject();
    GameObject* hand = rig->transform()->Find("Arm/Hand")->gameObject();
    Linker& l = *rig->GetComponent<Linker>();
    EXPECT_EQ(l.target.Get(), hand);
    // Without "#Type" a component reference takes the first fitting component.
    EXPECT_EQ(l.kinds.Get(), arm->GetComponent<AllKinds>());
    // Transform can be named after "#" although the file never lists it among the components.
    EXPECT_EQ(l.place.Get(), hand->transform());
    EXPECT_EQ(l.anyComponent.Get(), hand->GetComponent<Marker>());
    ASSERT_EQ(l.many.size(), 3u);
    EXPECT_EQ(l.many[0].Get(), rig);
    // A null entry keeps its place in the list as an unset reference, so the size is 3 and
    // "/Rig/Arm" stays at index 2.
    EXPECT_FALSE(l.many[1].IsSet());
    EXPECT_EQ(l.many[2].Get(), arm);
}

TEST_F(References, TemplatesAndRecordsByNameAcrossFiles) {
    // Stats names Enemy and Enemy names Stats, so neither file can be finished with all its
    // references before the other exists. The boss then names both from a third file.
    Load(Files({{"records/Stats.json", R"({"type": "Tuning", "damage": 4, "spawn": "prefab:Enemy"})"},
                {"records/Other.json", R"({"type": "OtherTuning", "value": 2})"},
                {"prefabs/Enemy.json",
                 R"({"components": [{"type": "AllKinds"}, {"type": "Linker", "tuning": "record:Stats"}]})"},
                {"prefabs/Boss.json", R"({"components": [{"type": "Linker",
                    "target": "prefab:Enemy", "kinds": "prefab:Enemy", "anyComponent": "prefab:Enemy#Linker",
                    "tuning": "record:Stats", "anyRecord": "record:Other"}]})"}}));
    GameObject* enemy = Prefabs::Get("Enemy");
    Tuning* stats = Records::Get<Tuning>("Stats");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->damage, 4);
    EXPECT_EQ(stats->spawn.Get(), enemy);
    EXPECT_EQ(stats->Name(), "Stats");
    EXPECT_STREQ(stats->TypeName(), "Tuning");
    // The typed lookup gives null when the name exists but the type does not match, the same
    // result Find gives for an unknown name.
    EXPECT_EQ(Records::Get<OtherTuning>("Stats"), nullptr);  // wrong type
    EXPECT_EQ(Records::Find("Nope"), nullptr);

    Linker& boss = *Prefabs::Get("Boss")->GetComponent<Linker>();
    EXPECT_EQ(boss.target.Get(), enemy);
    // "prefab:Enemy" fits a component field as well as an object field: the field's type picks
    // AllKinds from the template's root. The next check uses "#Linker" to pick the other
    // component.
    EXPECT_EQ(boss.kinds.Get(), enemy->GetComponent<AllKinds>());
    EXPECT_EQ(boss.anyComponent.Get(), enemy->GetComponent<Linker>());
    // Everyone who names a record shares the one object.
    EXPECT_EQ(boss.tuning.Get(), stats);
    EXPECT_EQ(enemy->GetComponent<Linker>()->tuning.Get(), stats);
    // This record is compared through the untyped Find, so the test does not depend on the type
    // behind the reference.
    EXPECT_EQ(boss.anyRecord.Get(), Records::Find("Other"));
}

TEST_F(References, EachPlacedCopyPointsInsideItselfAndSharesTheRest) {
    // Unit refers both to its own child by path and to itself by "prefab:Unit". When it is copied
    // the first must follow the copy and the second must not, although both point into the same
    // template.
    Load(Files({{"records/Stats.json", R"({"type": "Tuning", "spawn": "prefab:Unit"})"},
                {"prefabs/Unit.json", R"({"name": "Unit",
                    "components": [{"type": "Linker", "target": "/Unit/Muzzle", "tuning": "record:Stats", "many": ["prefab:Unit"]}],
                    "children": [{"name": "Muzzle"}]})"},
                {"prefabs/Pair.json", R"({"name": "Pair", "children": [
                    {"prefab": "Unit", "name": "Left"}, {"prefab": "Unit", "name": "Right"}]})"}}));
    GameObject* pair = Prefabs::Get("Pair");
    GameObject* left = pair->transform()->Find("Left")->gameObject();
    GameObject* right = pair->transform()->Find("Right")->gameObject();
    // The path was written as "/Unit/Muzzle", yet it holds in a copy renamed to Left. The
    // right-hand copy is checked too, since one copy alone would not show that the two are kept
    // apart.
    EXPECT_EQ(left->GetComponent<Linker>()->target.Get(), left->transform()->Find("Muzzle")->gameObject());
    EXPECT_EQ(right->GetComponent<Linker>()->target.Get(), right->transform()->Find("Muzzle")->gameObject());
    EXPECT_EQ(left->GetComponent<Linker>()->tuning.Get(), Records::Find("Stats"));
    // A template named inside a template stays the template, not a copy.
    EXPECT_EQ(left->GetComponent<Linker>()->many[0].Get(), Prefabs::Get("Unit"));
}

TEST_F(References, ASceneIsBuiltFreshOnEveryLoadWithItsReferencesInside) {
    // Player refers to World, which comes later in the same list, so objects of a scene can be
    // named before their own entry. Scene paths start at a top-level object, as there is no single
    // root.
    Load(Files({{"build.json", R"({"scenes": ["Menu", "Game"]})"},
                {"scenes/Menu.json", R"({"objects": [{"name": "Title"}]})"},
                {"records/Stats.json", R"({"type": "Tuning", "spawn": "prefab:Unit"})"},
                {"prefabs/Unit.json", R"({"components": [{"type": "Probe", "number": 5}]})"},
                {"scenes/Game.json", R"({"objects": [
                    {"name": "Player", "components": [{"type": "Probe", "number": 1}, {"type": "Linker",
                        "target": "/World/Spot", "kinds": "/World", "tuning": "record:Stats", "many": ["prefab:Unit", "/Player"]}]},
                    {"name": "World", "components": [{"type": "AllKinds", "count": 11}], "children": [{"name": "Spot"}]},
                    {"prefab": "Unit", "name": "Placed"}]})"}}));
    EXPECT_EQ(Engine::Get().SceneCountInBuild(), 2);
    // Build indices follow the order of the list in build.json, so Menu is 0 and Game is 1.
    EXPECT_EQ(Engine::Get().SceneName(1), "Game");

    SceneManager::LoadScene(1);
    Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.name(), "Game");
    GameObject* player = scene.Find("Player");
    GameObject* world = scene.Find("World");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(player->activeInHierarchy());
    Linker& l = *player->GetComponent<Linker>();
    // Inside the scene: the live copies; outside: the shared template and record.
    EXPECT_EQ(l.target.Get(), scene.Find("World/Spot"));
    EXPECT_EQ(l.kinds.Get(), world->GetComponent<AllKinds>());
    EXPECT_EQ(l.kinds->count, 11);
    // One list mixes both kinds of reference: "prefab:Unit" stays the template, while "/Player"
    // becomes the live object that holds the list.
    EXPECT_EQ(l.many[0].Get(), Prefabs::Get("Unit"));
    EXPECT_EQ(l.many[1].Get(), player);
    EXPECT_EQ(l.tuning.Get(), Records::Find("Stats"));
    Probe* probe = player->GetComponent<Probe>();
    // Awake has already run once by the time LoadScene returns, but Start waits for the first
    // step, so the order of these checks and of Step matters.
    EXPECT_EQ(probe->awakes, 1);
    w.Step();
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(scene.Find("Placed")->GetComponent<Probe>()->number, 5);
    // The template itself never runs.
    EXPECT_EQ(Prefabs::Get("Unit")->GetComponent<Probe>()->awakes, 0);

    // Changes made while playing are gone when the scene loads again.
    l.kinds->count = 99;
    // The reload builds World again from the content, so its count is back at 11 and not 99. The
    // component is looked up afresh because the earlier pointers belong to the scene that was
    // replaced.
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().Find("World")->GetComponent<AllKinds>()->count, 11);
}

}  // namespace
}  // namespace contenttest
