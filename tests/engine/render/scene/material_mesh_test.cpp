/*
 * Checks which materials and meshes renderers share and which they own. A renderer holds only
 * names; sharedMaterial() and sharedMesh() look these up in the process-wide libraries, while
 * material() and mesh() give the renderer a private instance and return that same one from then
 * on. The drawn variants report what is really used: the instance once there is one, otherwise the
 * shared object. The tests compare pointers to tell sharing from copying, and edit one side to see
 * that the other stays as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/render_types.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        // The libraries are static and outlive a test, so they are emptied before this test's own
        // entries go in; otherwise entries and edits would leak from one test into the next.
        MaterialLibrary::Clear();
        MeshLibrary::Clear();
        MaterialDesc red;
        red.name = "TestRed";
        red.color = Color::Red();
        // A float beside the colour lets the tests see that an instance copies and separates both
        // kinds of property.
        red.floats.push_back({"_Arc1", 0.25f});
        MaterialLibrary::Define(red);
        MeshData tri;
        tri.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        // Zero normals on purpose: a unit normal found later can only have come from
        // RecalculateNormals.
        tri.normals = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        tri.colors = {Vec4(1), Vec4(1), Vec4(1)};
        // With this order the face points up: (0,0,1) cross (1,0,0) is (0,1,0).
        tri.indices = {0, 2, 1};
        MeshLibrary::Add("TestTriangle", tri);
    }
    MeshRenderer* AddRenderer(const char* name) {
        auto* r = w.Create(name)->AddComponent<MeshRenderer>();
        r->meshName = "TestTriangle";
        r->materialNames = {"TestRed"};
        return r;
    }
    TestWorld w;
};

TEST_F(RendererTest, AMaterialInstanceChangesOnlyItsOwnRenderer) {
    MeshRenderer* a = AddRenderer("a");
    MeshRenderer* b = AddRenderer("b");
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    Material* mine = a->material();
    // Asking for material() is what splits a from b; until then both held the same pointer.
    ASSERT_NE(mine, a->sharedMaterial());
    EXPECT_EQ(a->material(), mine);  // the same instance every time
    EXPECT_EQ(mine->color(), Color::Red());
    EXPECT_EQ(mine->GetFloat("_Arc1"), 0.25f);

    mine->SetColor("_BaseColor", Color(0, 0, 1, 1));
    mine->SetFloat("_Arc1", 0.75f);
    EXPECT_EQ(a->material()->GetColor("_Color"), Color(0, 0, 1, 1));  // the same main colour
    EXPECT_EQ(b->material()->color(), Color::Red());
    EXPECT_EQ(a->sharedMaterial()->color(), Color::Red());
    // The library entry is checked as well, since an edit leaking into it would colour every
    // renderer made later.
    EXPECT_EQ(MaterialLibrary::Find("TestRed")->GetFloat("_Arc1"), 0.25f);
    // Changing the shared one reaches everyone still drawing with it.
    Material* shared = b->sharedMaterial();
    MeshRenderer* c = AddRenderer("c");
    shared->SetColor(Color::Green());
    // Read through drawnMaterial, because material() would give c an instance of its own and no
    // longer show what it shares.
    EXPECT_EQ(c->drawnMaterial(0)->color(), Color::Green());
    EXPECT_EQ(a->drawnMaterial(0)->color(), Color(0, 0, 1, 1));
}

TEST_F(RendererTest, MaterialSlotsByIndexAndUnknownNames) {
    MeshRenderer* r = AddRenderer("copter");
    r->materialNames = {"TestRed", "TestRed", "NoSuchMaterialYet"};
    // An unknown name still takes up a slot, so the indices of the other slots do not shift.
    EXPECT_EQ(r->materialCount(), 3);
    // The warning is expected before any material has been asked for.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "MeshRenderer on 'copter': no material named 'NoSuchMaterialYet' in the material "
                              "library; using a white one"));
    Material* third = r->material(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->color(), Color::White());
    third->SetColor(Color::Green());
    // Slots 0 and 1 name the same material, yet each gets its own instance.
    EXPECT_NE(r->material(0), r->material(1));  // instances per slot
    EXPECT_EQ(r->material(0)->color(), Color::Red());
    // An index equal to the count is out of range and gives null, not the white fallback.
    EXPECT_EQ(r->material(3), nullptr);
    // A renderer that names none still has one to read and write.
    auto* plain = w.Create("plain")->AddComponent<MeshRenderer>();
    EXPECT_EQ(plain->materialCount(), 1);
    // Material is usable as a ColorTarget, and the pointer refers to the renderer's own instance,
    // so a write through it shows up in the next material() call.
    ColorTarget* tweenable = plain->material();  // what colour tweens write through
    tweenable->SetColor(Color(1, 1, 0, 1));
    EXPECT_EQ(plain->material()->color(), Color(1, 1, 0, 1));
    EXPECT_EQ(tweenable->GetColor(), Color(1, 1, 0, 1));
    // Neither the missing slot turned green nor the plain renderer turned yellow may have written
    // to the default material that others fall back on.
    EXPECT_EQ(MaterialLibrary::Default()->color(), Color::White());
}

TEST_F(RendererTest, AMeshInstanceIsEditedAloneAndNormalsFollowTheVertices) {
    MeshRenderer* a = AddRenderer("a");
    MeshRenderer* b = AddRenderer("b");
    Mesh* shared = a->sharedMesh();
    ASSERT_NE(shared, nullptr);
    Mesh* own = a->mesh();
    ASSERT_NE(own, shared);
    uint64_t v0 = own->version();
    std::vector<Vec3> verts = own->vertices();
    // Only the vertex at x = 1 rises, to (1, 1, 0); the other two have x = 0 and stay put.
    for (Vec3& p : verts) p.y += p.x;  // tilt it up along x
    own->SetVertices(verts);
    EXPECT_GT(own->version(), v0);
    own->RecalculateNormals();
    // The tilted face's edges are (0,0,1) and (1,1,0); their cross product (-1,1,0), scaled to
    // length one, gives about (-0.707, 0.707, 0).
    Vec3 n = own->normals()[0];
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-4f);  // square to the tilted face
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4f);
    // Bounds follow SetVertices without a separate call: the raised corner is now the top.
    EXPECT_NEAR(own->bounds().max.y, 1.0f, 1e-6f);
    EXPECT_EQ(own->vertexCount(), 3);
    EXPECT_EQ(shared->vertices()[1], Vec3(1, 0, 0));
    EXPECT_EQ(b->drawnMesh(), shared);
    EXPECT_EQ(a->drawnMesh(), own);
}

TEST_F(RendererTest, AssigningVerticesReusesTheArraysAndCountsAsAnEdit) {
    Mesh* own = AddRenderer("a")->mesh();
    // Remembers where the array lives, to compare after the assignment.
    const Vec3* storage = own->vertices().data();
    const std::vector<Vec3> raised{{0, 2, 0}, {1, 2, 0}, {0, 2, 1}};
    uint64_t v = own->version();
    // `raised` is const, so its buffer cannot be moved into the mesh; its values have to be copied
    // into the existing array.
    own->AssignVertices(raised);
    EXPECT_EQ(own->vertices(), raised);
    EXPECT_EQ(own->vertices().data(), storage) << "same count: rewritten in place";
    EXPECT_GT(own->version(), v);
    EXPECT_NEAR(own->bounds().min.y, 2.0f, 1e-6f) << "bounds follow";
    // Read again, so that the normals must raise the version by themselves.
    v = own->version();
    own->AssignNormals(std::vector<Vec3>(3, Vec3(0, 1, 0)));
    EXPECT_EQ(own->normals()[2], Vec3(0, 1, 0));
    EXPECT_GT(own->version(), v);
}

TEST_F(RendererTest, MeshesComeFromTheLibraryByName) {
    // SetUp emptied the library, so the primitives have to be registered anew here.
    MeshLibrary::RegisterPrimitives();
    ASSERT_NE(MeshLibrary::Find("Cylinder"), nullptr);
    EXPECT_GT(MeshLibrary::Find("Cylinder")->vertexCount(), 0);
    auto* r = w.Create("thing")->AddComponent<MeshRenderer>();
    r->meshName = "Cylinder";
    EXPECT_EQ(r->sharedMesh(), MeshLibrary::Find("Cylinder").get());
    r->meshName = "Copter9";
    // A changed name is looked up again on the next call. A missing mesh yields null, unlike a
    // missing material, which falls back to white.
    EXPECT_EQ(r->sharedMesh(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "MeshRenderer on 'thing': the mesh library has no mesh named 'Copter9'; add it to the "
                              "library or fix the name"));
}

TEST_F(RendererTest, ALazyMeshIsMadeOnceWhenFirstAskedFor) {
    int made = 0;
    // The recipe captures `made` by reference, so it may only be run while this test is running.
    MeshLibrary::AddLazy("Later", [&made] {
        ++made;
        MeshData d;
        d.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        d.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        d.colors = {Vec4(1), Vec4(1), Vec4(1)};
        d.indices = {0, 1, 2};
        return d;
    });
    EXPECT_EQ(made, 0);
    auto names = MeshLibrary::Names();
    // A recipe is listed by name before its mesh exists.
    EXPECT_NE(std::find(names.begin(), names.end(), "Later"), names.end());
    auto* r = w.Create("thing")->AddComponent<MeshRenderer>();
    r->meshName = "Later";
    ASSERT_NE(r->sharedMesh(), nullptr);
    EXPECT_EQ(r->sharedMesh()->vertexCount(), 3);
    EXPECT_EQ(r->sharedMesh()->Name(), "Later");
    EXPECT_EQ(MeshLibrary::Find("Later").get(), r->sharedMesh());
    // Several lookups, through the renderer and through Find, have run the recipe a single time.
    EXPECT_EQ(made, 1);
    // Adding a made mesh of the same name replaces the recipe.
    MeshLibrary::AddLazy("Other", [&made] {
        ++made;
        return MeshData();
    });
    MeshLibrary::Add("Other", MeshData());
    // Had the old recipe survived the Add, this lookup would run it and bring the count to 2.
    MeshLibrary::Find("Other");
    EXPECT_EQ(made, 1);
}

TEST_F(RendererTest, ACopyDrawsTheSameSharedThingsButOwnsItsInstances) {
    MeshRenderer* a = AddRenderer("a");
    a->castShadow = false;
    a->material()->SetColor(Color::Black());
    auto* copy = Instantiate(*a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sharedMaterial(), a->sharedMaterial());
    EXPECT_EQ(copy->sharedMesh(), a->sharedMesh());
    EXPECT_FALSE(copy->castShadow);
    // The copy's instance starts from the shared red material. The black set on a's instance is
    // not carried over, whereas the plain castShadow field is.
    EXPECT_EQ(copy->material()->color(), Color::Red());
}

}  // namespace
