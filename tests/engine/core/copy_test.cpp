/*
 * Checks what Instantiate carries over from a source object to its copy: the child tree, the
 * fields, the references between probes and the local placement. The tests build a small tree in a
 * TestWorld of their own, copy its root and compare the two sides by pointer, so a reference to
 * the wrong one of two equal objects still fails. The log returned by enginetest::Calls() lives
 * outside those worlds, so the test that reads it clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "probe.h"

using namespace engine;
using enginetest::AddProbe;
using enginetest::Probe;

namespace {

TEST(Copy, ReferencesInsideTheSubtreeGoToTheCopiesOutsideOnesStay) {
    TestWorld w;
    GameObject* outside = w.Create("outside");
    GameObject* root = w.Create("root");
    GameObject* child = w.Create("child", root->transform());
    Probe* pr = AddProbe(root, "r");
    Probe* pc = AddProbe(child, "c");
    // The four references cover an object and a component, downwards and upwards, and one target
    // outside the tree.
    pr->other = child;    // inside
    pr->otherProbe = pc;  // inside, a component
    pc->other = outside;  // outside
    pc->otherProbe = pr;  // inside, points up
    pr->number = 7;

    GameObject* copy = Instantiate(*root);
    Probe* cr = copy->GetComponent<Probe>();
    ASSERT_NE(cr, nullptr);
    GameObject* cchild = copy->transform()->GetChild(0)->gameObject();
    Probe* cc = cchild->GetComponent<Probe>();
    EXPECT_EQ(cr->number, 7);
    EXPECT_EQ(cr->other.Get(), cchild);
    EXPECT_EQ(cr->otherProbe.Get(), cc);
    EXPECT_EQ(cc->other.Get(), outside);
    EXPECT_EQ(cc->otherProbe.Get(), cr);
    // The source is untouched.
    EXPECT_EQ(pr->other.Get(), child);
    // Only the root of the copy gets the "(Clone)" suffix; children keep their names, so paths
    // below the root still work.
    EXPECT_EQ(copy->Name(), "root(Clone)");
    EXPECT_EQ(cchild->Name(), "child");
}

// Small subtrees and large ones (a whole level's copy) are redirected alike, also when
// the source's ids are out of order because freed slots were taken again.
TEST(Copy, EveryInnerReferenceOfAnySizeOfSubtreeGoesToItsCopy) {
    for (int n : {2, 5, 40}) {
        SCOPED_TRACE(n);
        // A new world for each size keeps slots freed in one round from affecting the ids of the
        // next.
        TestWorld w;
        GameObject* outside = w.Create("outside");
        GameObject* root = w.Create("root");
        std::vector<Probe*> src;
        for (int i = 0; i < n; ++i) {
            // Freed slots make the next ids run backwards now and then.
            if (i % 3 == 1) {
                GameObject* a = w.Create("filler");
                GameObject* b = w.Create("filler");
                // Both fillers must be gone before the child is created, or there would be no
                // freed slots for it to take. With n = 5 this happens at i = 1 and i = 4.
                DestroyImmediate(a);
                DestroyImmediate(b);
            }
            GameObject* child = w.Create("c" + std::to_string(i), root->transform());
            Probe* p = AddProbe(child, "p");
            p->number = i;
            src.push_back(p);
        }
        // The probes form a ring: other points to the next object and otherProbe to the previous
        // component. With n = 5, probe 0 points to 1 and 4. Adding n before the modulo keeps the
        // index from becoming -1 at i = 0.
        for (int i = 0; i < n; ++i) {
            src[static_cast<size_t>(i)]->other = src[static_cast<size_t>((i + 1) % n)]->gameObject();
            src[static_cast<size_t>(i)]->otherProbe = src[static_cast<size_t>((i + n - 1) % n)];
        }
        // This replaces the link from the last probe back to the first, so that one reference
        // leaves the tree and must survive the copy unchanged.
        src.back()->other = outside;

        GameObject* copy = Instantiate(*root);
        ASSERT_EQ(copy->transform()->childCount(), n);
        std::vector<Probe*> made;
        made.reserve(static_cast<size_t>(n));
        // Children keep their order in the copy, so made[i] stands for src[i]; the number check
        // below confirms the pairing.
        for (int i = 0; i < n; ++i) made.push_back(copy->transform()->GetChild(i)->gameObject()->GetComponent<Probe>());
        for (int i = 0; i < n; ++i) {
            Probe* p = made[static_cast<size_t>(i)];
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->number, i);
            EXPECT_EQ(p->otherProbe.Get(), made[static_cast<size_t>((i + n - 1) % n)]);
            // The last probe is left out because its reference points outside; it is checked after
            // the loop.
            if (i + 1 < n) {
                EXPECT_EQ(p->other.Get(), made[static_cast<size_t>(i + 1)]->gameObject());
            }
        }
        EXPECT_EQ(made.back()->other.Get(), outside);
        EXPECT_EQ(src.front()->otherProbe.Get(), src.back());
    }
}

TEST(Copy, KeepsTheLocalPlacementUnderTheNewParent) {
    TestWorld w;
    GameObject* src = w.Create("src");
    src->transform()->SetLocalPosition({1, 2, 3});
    src->transform()->SetLocalEulerAngles({0, 90, 0});
    src->transform()->SetLocalScale({2, 2, 2});
    GameObject* parent = w.Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(*src, parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    // The local x of 1 is kept under a parent at 10, giving 11 in the world. Keeping the world
    // position instead would give 1.
    EXPECT_NEAR(copy->transform()->position().x, 11.0f, 1e-5);
    EXPECT_NEAR(copy->transform()->localEulerAngles().y, 90.0f, 1e-3);
    EXPECT_NEAR(copy->transform()->localScale().x, 2.0f, 1e-6);
}

TEST(Copy, ACopyOfASwitchedOffTemplateStaysOffUntilSwitchedOn) {
    TestWorld w;
    GameObject* tpl = w.engine().templates().CreateGameObject("tpl");
    tpl->SetActive(false);
    // Clearing comes before AddProbe, so a call made while the probe is being added to the
    // template would show up in the next check.
    enginetest::Calls().clear();
    AddProbe(tpl, "t");
    EXPECT_TRUE(enginetest::Calls().empty());  // templates never run
    GameObject* copy = Instantiate(*tpl);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(enginetest::Calls().empty());
    copy->SetActive(true);
    // The entry reads "t" because the probe's label is copied along with it. Awake is held back
    // until the copy is first switched on, and then comes before any other call.
    EXPECT_EQ(enginetest::Calls().front(), "t.Awake");
}

TEST(Copy, FieldsNotListedStartFromDefaults) {
    TestWorld w;
    GameObject* src = w.Create("src");
    Probe* p = AddProbe(src, "p");
    // The source gets a callback so that an empty one on the copy proves it was not carried over.
    p->onUpdate = [](Probe&) {};
    GameObject* copy = Instantiate(*src);
    EXPECT_FALSE(static_cast<bool>(copy->GetComponent<Probe>()->onUpdate));
}

}  // namespace
