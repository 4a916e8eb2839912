// Lookups by type: a query for a base finds every derived component, a side
// base is reached at its own address, and scene-wide searches keep the order
// of objects and their components through additions, removals and moves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

struct Shape : Component {
    int size = 0;
};
struct Round : Shape {};
// A second base that sits after Component in the object: its address differs.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 0;
};
struct Coin final : Round, Tagged {};
struct Plain : Component {};

TEST(TypeLookup, BaseQueriesFindDerivedComponentsAtTheRightAddress) {
    TestWorld w;
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    Coin* ca = a->AddComponent<Coin>();
    Coin* cb = b->AddComponent<Coin>();
    ca->tag = 11;
    cb->tag = 22;
    GameObject* s = w.Create("s");
    s->AddComponent<Shape>();
    // Twice each: the first answer is learnt, the second read back.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(a->GetComponent<Tagged>(), static_cast<Tagged*>(ca)) << pass;
        EXPECT_EQ(b->GetComponent<Tagged>()->tag, 22) << pass;
        EXPECT_EQ(a->GetComponent<Shape>(), static_cast<Shape*>(ca)) << pass;
        EXPECT_EQ(a->GetComponent<Round>(), static_cast<Round*>(ca)) << pass;
        EXPECT_EQ(s->GetComponent<Round>(), nullptr) << pass;
        EXPECT_EQ(s->GetComponent<Tagged>(), nullptr) << pass;
        EXPECT_EQ(a->GetComponent<Plain>(), nullptr) << pass;
        EXPECT_EQ(a->GetComponent<Transform>(), a->transform()) << pass;
        EXPECT_EQ(a->GetComponent<Component>(), a->transform()) << pass;
    }
    std::vector<Tagged*> tagged = w.engine().activeScene().FindObjectsOfType<Tagged>();
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0]->tag, 11);
    EXPECT_EQ(tagged[1]->tag, 22);
}

TEST(TypeLookup, SceneSearchesKeepObjectAndComponentOrder) {
    TestWorld w;
    Scene& scene = w.engine().activeScene();
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    Round* ar = a->AddComponent<Round>();
    Shape* bs = b->AddComponent<Shape>();
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{ar, bs}));
    // A type the scene did not hold when the query was first answered, and a
    // component added to an older object: both take their object's place.
    GameObject* c = w.Create("c");
    Coin* cc = c->AddComponent<Coin>();
    Shape* as = a->AddComponent<Shape>();
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{ar, as, bs, cc}));
    EXPECT_EQ(scene.FindObjectsOfType<Round>(), (std::vector<Round*>{ar, cc}));

    // Gone components and objects drop out; a type emptied and filled again is found.
    Destroy(as);
    Destroy(c);
    w.Step();
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{ar, bs}));
    EXPECT_EQ(scene.FindObjectOfType<Coin>(), nullptr);
    GameObject* d = w.Create("d");
    Coin* dc = d->AddComponent<Coin>();
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{ar, bs, dc}));

    // Switched-off objects are skipped unless asked for.
    a->SetActive(false);
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{bs, dc}));
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(true), (std::vector<Shape*>{ar, bs, dc}));
    EXPECT_EQ(scene.FindObjectOfType<Shape>(), bs);

    // Kept across loads: the object leaves the scene's index for the kept scene's.
    DontDestroyOnLoad(b);
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{dc}));
    EXPECT_EQ(w.engine().persistentScene().FindObjectsOfType<Shape>(), (std::vector<Shape*>{bs}));
    EXPECT_EQ(FindObjectOfType<Shape>(), dc);
    d->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Shape>(), bs);
}

TEST(TypeLookup, FindObjectOfTypePassesOverAnObjectWhoseFirstMatchIsSwitchedOff) {
    TestWorld w;
    GameObject* a = w.Create("a");
    Shape* off = a->AddComponent<Shape>();
    a->AddComponent<Round>();  // on, but not the object's first Shape
    GameObject* b = w.Create("b");
    Round* next = b->AddComponent<Round>();
    off->SetEnabled(false);
    EXPECT_EQ(w.engine().activeScene().FindObjectOfType<Shape>(), static_cast<Shape*>(next));
    EXPECT_EQ(w.engine().activeScene().FindObjectOfType<Shape>(true), off);
}

}  // namespace
