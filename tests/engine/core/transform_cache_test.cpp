// The world values a transform keeps between changes must be the very numbers
// a computation from scratch gives, whatever was asked for in between.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/random.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the same bits, not a near value
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The rotation is kept as given: the transform normalises it, and normalising
// the result once more need not give the same bits.
struct Locals {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// A chain root -> ... -> leaf, each with its own locals.
std::vector<Transform*> MakeChain(TestWorld& w, const std::vector<Locals>& locals) {
    std::vector<Transform*> chain;
    Transform* parent = nullptr;
    for (const Locals& l : locals) {
        Transform* t = w.Create("link", parent)->transform();
        t->SetLocalPosition(l.position);
        t->SetLocalRotation(l.rotation);
        t->SetLocalScale(l.scale);
        chain.push_back(t);
        parent = t;
    }
    return chain;
}

Quat RandomRotation() {
    return Rotations::Euler(Random::Range(-180.0f, 180.0f), Random::Range(-180.0f, 180.0f),
                            Random::Range(-180.0f, 180.0f));
}

TEST(TransformCache, KeptWorldValuesAreTheNumbersOfAFreshComputation) {
    TestWorld w;
    Random::InitState(7);
    std::vector<Locals> locals(4);
    for (Locals& l : locals) l = {Vec3(Random::Range(-5.0f, 5.0f)), RandomRotation(), Vec3(Random::Range(0.5f, 2.0f))};
    std::vector<Transform*> chain = MakeChain(w, locals);

    for (int step = 0; step < 400; ++step) {
        // Change one local value of one link...
        const size_t at = static_cast<size_t>(Random::Range(0, 4));
        switch (Random::Range(0, 4)) {
            case 0:
                chain[at]->SetLocalPosition(Vec3(Random::Range(-5.0f, 5.0f), 1.0f, Random::Range(-5.0f, 5.0f)));
                break;
            case 1:
                locals[at].rotation = RandomRotation();
                chain[at]->SetLocalRotation(locals[at].rotation);
                break;
            case 2: chain[at]->SetLocalScale(Vec3(Random::Range(0.5f, 2.0f), 1.0f, Random::Range(0.5f, 2.0f))); break;
            default: chain[at]->SetPosition(Vec3(Random::Range(-5.0f, 5.0f))); break;
        }
        locals[at].position = chain[at]->localPosition();
        locals[at].scale = chain[at]->localScale();
        // ...then ask one link for one of its world values, so that some parts
        // are kept and others are stale when the next change comes.
        const Transform* asked = chain[static_cast<size_t>(Random::Range(0, 4))];
        switch (Random::Range(0, 4)) {
            case 0: asked->position(); break;
            case 1: asked->rotation(); break;
            case 2: asked->localToWorldMatrix(); break;
            default: asked->InverseTransformPoint(Vec3(1, 2, 3)); break;
        }
        std::vector<Transform*> again = MakeChain(w, locals);  // never asked before
        for (size_t i = 0; i < chain.size(); ++i) {
            ASSERT_TRUE(SameBits(chain[i]->localToWorldMatrix(), again[i]->localToWorldMatrix()))
                << "step " << step << " link " << i;
            ASSERT_TRUE(SameBits(chain[i]->rotation(), again[i]->rotation())) << "step " << step << " link " << i;
            ASSERT_TRUE(SameBits(chain[i]->position(), again[i]->position())) << "step " << step << " link " << i;
            ASSERT_TRUE(SameBits(chain[i]->worldToLocalMatrix(), again[i]->worldToLocalMatrix()))
                << "step " << step << " link " << i;
        }
    }
}

// Setting a world position and rotation together must leave every link, and
// what each keeps, as setting the rotation and then the position does; the
// same numbers again change nothing.
TEST(TransformCache, PositionAndRotationTogetherAreTheRotationThenThePosition) {
    TestWorld w;
    Random::InitState(11);
    std::vector<Locals> locals(4);
    for (Locals& l : locals) l = {Vec3(Random::Range(-5.0f, 5.0f)), RandomRotation(), Vec3(Random::Range(0.5f, 2.0f))};
    std::vector<Transform*> together = MakeChain(w, locals), apart = MakeChain(w, locals);

    for (int step = 0; step < 200; ++step) {
        const size_t at = static_cast<size_t>(Random::Range(0, 4));
        const Vec3 p(Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f));
        const Quat q = Random::Range(0, 3) == 0 ? together[at]->rotation() : RandomRotation();  // at times only a move
        together[at]->SetPositionAndRotation(p, q);
        apart[at]->SetRotation(q);
        apart[at]->SetPosition(p);
        const uint64_t revision = together[at]->placementRevision();
        together[at]->SetPositionAndRotation(p, q);
        EXPECT_EQ(together[at]->placementRevision(), revision) << "step " << step;
        // Leave some links' world values kept and others stale for the next step.
        together[static_cast<size_t>(Random::Range(0, 4))]->localToWorldMatrix();
        for (size_t i = 0; i < together.size(); ++i) {
            ASSERT_TRUE(SameBits(together[i]->localPosition(), apart[i]->localPosition()))
                << "step " << step << " link " << i;
            ASSERT_TRUE(SameBits(together[i]->localRotation(), apart[i]->localRotation()))
                << "step " << step << " link " << i;
            ASSERT_TRUE(SameBits(together[i]->localToWorldMatrix(), apart[i]->localToWorldMatrix()))
                << "step " << step << " link " << i;
            ASSERT_TRUE(SameBits(together[i]->rotation(), apart[i]->rotation())) << "step " << step << " link " << i;
        }
    }
}

TEST(TransformCache, RevisionGrowsWithEveryChangeAboveAndNotForTheSameNumbers) {
    TestWorld w;
    Transform* root = w.Create("root")->transform();
    Transform* mid = w.Create("mid", root)->transform();
    Transform* leaf = w.Create("leaf", mid)->transform();
    leaf->SetLocalPosition({0, 0, 1});

    struct Case {
        const char* what;
        void (*change)(Transform& root, Transform& mid);
    };
    const Case cases[] = {
        {"root moved", [](Transform& r, Transform&) { r.SetLocalPosition(r.localPosition() + Vec3(1, 0, 0)); }},
        {"root turned",
         [](Transform& r, Transform&) { r.SetLocalRotation(r.localRotation() * Rotations::Euler(0, 10, 0)); }},
        {"root scaled", [](Transform& r, Transform&) { r.SetLocalScale(r.localScale() * 2.0f); }},
        {"mid moved", [](Transform&, Transform& m) { m.SetLocalPosition(m.localPosition() + Vec3(0, 1, 0)); }},
        {"mid turned",
         [](Transform&, Transform& m) { m.SetLocalRotation(m.localRotation() * Rotations::Euler(10, 0, 0)); }},
        {"mid scaled", [](Transform&, Transform& m) { m.SetLocalScale(m.localScale() * 0.5f); }},
    };
    // Whichever world value of the leaf was read, a change above that alters it
    // gives a new revision.
    int changedReads = 0;
    for (int read = 0; read < 3; ++read) {
        for (const Case& c : cases) {
            const Vec3 position = read == 0 ? leaf->position() : Vec3(0);
            const Quat rotation = read == 1 ? leaf->rotation() : Quat(1, 0, 0, 0);
            const Mat4 matrix = read == 2 ? leaf->localToWorldMatrix() : Mat4(1.0f);
            const uint64_t before = leaf->placementRevision();
            c.change(*root, *mid);
            const bool changed = (read == 0 && !SameBits(position, leaf->position())) ||
                                 (read == 1 && !SameBits(rotation, leaf->rotation())) ||
                                 (read == 2 && !SameBits(matrix, leaf->localToWorldMatrix()));
            if (!changed) continue;
            ++changedReads;
            EXPECT_NE(leaf->placementRevision(), before) << c.what << ", read " << read;
        }
    }
    EXPECT_GE(changedReads, 12);  // moves and scales leave the rotation alone

    mid->SetLocalRotation(Quat(1, 0, 0, 0));  // normalising it gives it back as it is
    leaf->localToWorldMatrix();
    const uint64_t before = leaf->placementRevision();
    root->SetLocalPosition(root->localPosition());
    mid->SetLocalRotation(Quat(1, 0, 0, 0));
    leaf->SetLocalScale(leaf->localScale());
    EXPECT_EQ(leaf->placementRevision(), before);
}

}  // namespace
