#pragma once
// Small component and record types for the content tests, a straight-line
// track stand-in, and a fixture that loads content given as strings.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/content/content_loader.h"
#include "engine/content/content_rules.h"
#include "engine/content/layer_table.h"
#include "engine/content/prefabs.h"
#include "engine/content/record.h"
#include "engine/content/track_builder.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"

namespace contenttest {

using namespace engine;

enum class Mood { Calm, Angry, SpreadShot };

struct Step {
    int32_t cost = 0;
    std::string title;
    template <class V>
    void Fields(V& v) {
        v("cost", cost);
        v("title", title);
    }
};

class Tuning final : public Record {
public:
    int32_t damage = 1;
    float rate = 0.5f;
    std::vector<Step> steps;
    Ref<GameObject> spawn;
    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("rate", rate);
        v("steps", steps);
        v("spawn", spawn);
    }
};

class OtherTuning final : public Record {
public:
    int32_t value = 0;
    template <class V>
    void Fields(V& v) {
        v("value", value);
    }
};

// One field of every kind the reflection offers.
class AllKinds final : public Component {
public:
    bool flag = false;
    int32_t count = 3;
    float speed = 1.5f;
    std::string label = "default";
    Vec2 v2{0, 0};
    Vec3 v3{0, 0, 0};
    Vec4 v4{0, 0, 0, 0};
    Quat rot{1, 0, 0, 0};
    Color tint = Color::White();
    Curve curve;
    Mood mood = Mood::Calm;
    std::vector<int32_t> ints;
    std::vector<bool> bools;
    std::vector<std::string> names;
    std::vector<Mood> moods;
    Step step;
    std::vector<Step> steps;
    std::vector<std::vector<float>> grid;
    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("label", label);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("rot", rot);
        v("tint", tint);
        v("curve", curve);
        v("mood", mood);
        v("ints", ints);
        v("bools", bools);
        v("names", names);
        v("moods", moods);
        v("step", step);
        v("steps", steps);
        v("grid", grid);
    }
};

class Marker final : public Component {};

// Lifecycle probe: set-up calls run on scene copies, never on templates.
class Probe final : public Component {
public:
    int number = 0;
    int awakes = 0;
    int starts = 0;
    template <class V>
    void Fields(V& v) {
        v("number", number);
    }
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
};

class Linker final : public Component {
public:
    Ref<GameObject> target;
    Ref<AllKinds> kinds;
    Ref<Transform> place;
    Ref<Tuning> tuning;
    Ref<Record> anyRecord;
    Ref<Component> anyComponent;
    std::vector<Ref<GameObject>> many;
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("kinds", kinds);
        v("place", place);
        v("tuning", tuning);
        v("anyRecord", anyRecord);
        v("anyComponent", anyComponent);
        v("many", many);
    }
};

// A type with rules: a per-level list, a required reference, targets that must carry things.
class Spawner final : public Component {
public:
    std::vector<Ref<GameObject>> _levels;
    Ref<GameObject> enemy;
    Ref<Marker> label;
    float rate = 1;
    std::vector<int32_t> waves;
    std::vector<Step> steps;
    template <class V>
    void Fields(V& v) {
        v("_levels", _levels);
        v("enemy", enemy);
        v("label", label);
        v("rate", rate);
        v("waves", waves);
        v("steps", steps);
    }
};

// The layout's track for tests: straight segments between the control points.
class PolylineTrack final : public Component {
public:
    std::vector<Vec3> points;
    template <class V>
    void Fields(V& v) {
        v("points", points);
    }
};

void RegisterTestTypes();
TrackShape BuildPolylineTrack(GameObject& root, const std::vector<Vec3>& points, bool closed);

ContentFiles Files(std::initializer_list<std::pair<const std::string, std::string>> files);

// A world with the test types registered and the stand-in track builder in place.
class ContentTest : public ::testing::Test {
protected:
    ContentTest();
    ~ContentTest() override;

    // Loads and expects success, printing the errors otherwise.
    void Load(const ContentFiles& files);
    static std::string Errors(const ContentCheckResult& r) { return r.Report(); }

    TestWorld w;
};

}  // namespace contenttest

COPTERS_ENUM(contenttest::Mood, "Calm", "Angry", "SpreadShot");
