// Every kind of field value read from content, the forms each accepts, and that
// what was read survives copying.
#include <gtest/gtest.h>

#include "content_fixture.h"

namespace contenttest {
namespace {

// Content tests that turn a fragment of JSON fields into a one-object prefab, load it, and compare
// the AllKinds component that results with expected C++ values. The fragment goes after the
// component type, and the joining comma is left out when it is empty, so the JSON stays valid.
// Checks read the object returned by Prefabs::Get, so a load must succeed before anything is
// inspected. One test also instantiates that object to compare the copy, and the last writes its
// own JSON to cover object-level settings instead of component fields.
std::string Prefab(const std::string& fields) {
    return R"({"name": "Thing", "components": [{"type": "AllKinds")" + (fields.empty() ? "" : ", " + fields) + "}]}";
}

// The dot product of two unit quaternions is the cosine of half the angle between them, so the
// tolerance of 1e-5 admits about half a degree. Both inputs must have unit length: an unscaled (0,
// 0, 0, 2) against identity would give 2 and fail.
void ExpectNear(const Quat& a, const Quat& b) {
    // q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << "w" << a.w << " x" << a.x << " y" << a.y << " z" << a.z;
}

class FieldValues : public ContentTest {
protected:
    // The reference is to the component on the loaded prefab itself, not on an instantiated copy.
    AllKinds& LoadThing(const std::string& fields) {
        Load(Files({{"prefabs/Thing.json", Prefab(fields)}}));
        GameObject* go = Prefabs::Get("Thing");
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<AllKinds>();
    }
};

TEST_F(FieldValues, EveryKindIsReadByItsFieldName) {
    // In a raw string the backslashes reach the JSON parser, which turns \" into a plain quote.
    // The curve mixes both key forms, an array and an object, in one list.
    AllKinds& k = LoadThing(R"(
        "flag": true, "count": -42, "speed": 2.25, "label": "Gate \"A\"",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "rot": [0, 90, 0], "tint": [0.5, 0.25, 1, 0.75],
        "curve": [[0, 0], {"time": 1, "value": 2, "inTangent": 0.5, "outTangent": -0.5}],
        "mood": "SpreadShot",
        "ints": [3, 1, 2], "bools": [true, false, true], "names": ["a", "b"], "moods": ["Angry", "Calm"],
        "step": {"cost": 7, "title": "Double"},
        "steps": [{"cost": 1}, {"title": "second"}],
        "grid": [[1, 2], [], [3.5]]
    )");
    EXPECT_TRUE(k.flag);
    EXPECT_EQ(k.count, -42);
    EXPECT_FLOAT_EQ(k.speed, 2.25f);
    EXPECT_EQ(k.label, "Gate \"A\"");
    EXPECT_EQ(k.v2, Vec2(1, 2));
    EXPECT_EQ(k.v3, Vec3(1, 2, 3));
    EXPECT_EQ(k.v4, Vec4(1, 2, 3, 4));
    ExpectNear(k.rot, Rotations::Euler(0, 90, 0));
    EXPECT_EQ(k.tint, Color(0.5f, 0.25f, 1, 0.75f));
    // ASSERT stops the test here, because the next lines index key 1.
    ASSERT_EQ(k.curve.length(), 2);
    EXPECT_FLOAT_EQ(k.curve.keys()[1].value, 2);
    EXPECT_FLOAT_EQ(k.curve.keys()[1].inTangent, 0.5f);
    EXPECT_FLOAT_EQ(k.curve.keys()[1].outTangent, -0.5f);
    // Time 1 is the last key, so the result is that key's value whatever its tangents are.
    EXPECT_FLOAT_EQ(k.curve.Evaluate(1), 2);
    EXPECT_EQ(k.mood, Mood::SpreadShot);
    EXPECT_EQ(k.ints, (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(k.bools, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(k.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(k.moods, (std::vector<Mood>{Mood::Angry, Mood::Calm}));
    EXPECT_EQ(k.step.cost, 7);
    EXPECT_EQ(k.step.title, "Double");
    ASSERT_EQ(k.steps.size(), 2u);
    EXPECT_EQ(k.steps[0].cost, 1);
    EXPECT_EQ(k.steps[0].title, "");  // missing inside a struct: the struct's default
    EXPECT_EQ(k.steps[1].title, "second");
    EXPECT_EQ(k.grid, (std::vector<std::vector<float>>{{1, 2}, {}, {3.5f}}));

    // A copy carries every value read.
    GameObject* copy = Instantiate(*Prefabs::Get("Thing"));
    AllKinds& c = *copy->GetComponent<AllKinds>();
    EXPECT_EQ(c.count, -42);
    EXPECT_EQ(c.tint, k.tint);
    EXPECT_EQ(c.curve.length(), 2);
    EXPECT_EQ(c.mood, Mood::SpreadShot);
    EXPECT_EQ(c.steps.size(), 2u);
    EXPECT_EQ(c.grid, k.grid);
}

TEST_F(FieldValues, MissingFieldsKeepTheClassDefaults) {
    // Setting one field proves the component was read, so the other values are defaults and not
    // the result of a skipped load.
    AllKinds& k = LoadThing(R"("count": 9)");
    EXPECT_EQ(k.count, 9);
    EXPECT_FLOAT_EQ(k.speed, 1.5f);
    EXPECT_EQ(k.label, "default");
    EXPECT_EQ(k.tint, Color::White());
    EXPECT_EQ(k.mood, Mood::Calm);
}

TEST_F(FieldValues, AlternativeFormsOfOneValue) {
    struct Case {
        const char* fields;
        std::function<void(const AllKinds&)> check;
    };
    // Hex pairs are channels out of 255: "#FF8000" gives 255, 128, 0, or (1, 0.502, 0), with alpha
    // 1 when the fourth pair is absent. Four rotation numbers are a quaternion in x, y, z, w
    // order, where 0.7071068 is the sine and cosine of 45 degrees, hence 90 about y. A whole
    // number written as 4.0 still fits an integer field, and both ends of the int32 range are
    // accepted.
    const Case cases[] = {
        {R"("tint": "#FF8000")", [](const AllKinds& k) { EXPECT_EQ(k.tint, Color(1, 128 / 255.0f, 0, 1)); }},
        {R"("tint": "#00ff0080")", [](const AllKinds& k) { EXPECT_EQ(k.tint, Color(0, 1, 0, 128 / 255.0f)); }},
        {R"("tint": [0.1, 0.2, 0.3])", [](const AllKinds& k) { EXPECT_EQ(k.tint, Color(0.1f, 0.2f, 0.3f, 1)); }},
        {R"("rot": [0, 0.7071068, 0, 0.7071068])",
         [](const AllKinds& k) { ExpectNear(k.rot, Rotations::Euler(0, 90, 0)); }},
        {R"("rot": [0, 0, 0, 2])", [](const AllKinds& k) { ExpectNear(k.rot, Rotations::Identity()); }},  // normalised
        {R"("curve": [[0, 1, 2, 3]])", [](const AllKinds& k) { EXPECT_FLOAT_EQ(k.curve.keys()[0].outTangent, 3); }},
        {R"("curve": [[1, 5], [0, 3]])",
         [](const AllKinds& k) { EXPECT_FLOAT_EQ(k.curve.keys()[0].value, 3); }},  // sorted
        {R"("curve": [])", [](const AllKinds& k) { EXPECT_EQ(k.curve.length(), 0); }},
        {R"("count": 4.0)", [](const AllKinds& k) { EXPECT_EQ(k.count, 4); }},
        {R"("count": 2147483647)", [](const AllKinds& k) { EXPECT_EQ(k.count, 2147483647); }},
        {R"("count": -2147483648)", [](const AllKinds& k) { EXPECT_EQ(k.count, INT32_MIN); }},
        {R"("speed": 3)", [](const AllKinds& k) { EXPECT_FLOAT_EQ(k.speed, 3); }},
        {R"("ints": [])", [](const AllKinds& k) { EXPECT_TRUE(k.ints.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Every case reloads the same path in one world, so each load must replace the previous
        // Thing. Using the result directly lets ASSERT_TRUE end this test before the check
        // dereferences the prefab.
        ContentCheckResult r = LoadContentFiles(Files({{"prefabs/Thing.json", Prefab(c.fields)}}));
        ASSERT_TRUE(r.ok()) << r.Report();
        c.check(*Prefabs::Get("Thing")->GetComponent<AllKinds>());
    }
}

TEST_F(FieldValues, ObjectsCarryNameActiveLayerTransformAndEnabled) {
    // "Squad" resolves to 8 through the layer table in physics.json, while child A gives the
    // number 3, which needs no entry there.
    Load(Files({{"physics.json", R"({"layers": {"Default": 0, "Squad": 8}})"}, {"prefabs/Thing.json", R"({
        "name": "Root", "active": false, "layer": "Squad",
        "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
        "components": [{"type": "Marker", "enabled": false}],
        "children": [{"name": "A", "layer": 3}, {"children": [{"name": "Deep"}]}]})"}}));
    GameObject* go = Prefabs::Get("Thing");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "Root");
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->layer(), 8);
    EXPECT_EQ(go->transform()->localPosition(), Vec3(1, 2, 3));
    ExpectNear(go->transform()->localRotation(), Rotations::Euler(0, 0, 90));
    EXPECT_EQ(go->transform()->localScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(go->GetComponent<Marker>()->enabled());
    ASSERT_EQ(go->transform()->childCount(), 2);
    EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->layer(), 3);
    // The second child has no name in the JSON and gets "GameObject", which the path below relies
    // on.
    EXPECT_EQ(go->transform()->GetChild(1)->gameObject()->Name(), "GameObject");
    // The path starts at the children, so "Root" is not part of it.
    EXPECT_NE(go->transform()->Find("GameObject/Deep"), nullptr);
    // Templates sit outside the running scene: nothing in them is set up.
    EXPECT_FALSE(go->scene()->IsLive());
    EXPECT_EQ(go->scene(), &Engine::Get().templates());
}

}  // namespace
}  // namespace contenttest
