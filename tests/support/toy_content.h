#pragma once
// Toy content types: one field of every kind the reflection offers, references
// of every kind, a type with content rules, and a stand-in track builder. The
// content tests, the content benchmark and the content fuzz target all load
// content written against these.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/record.h"
#include "engine/content/track_builder.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"

namespace toycontent {

using namespace engine;

enum class Mood { Calm, Angry, SpreadShot };

struct Step {
    int32_t cost = 0;
    std::string title;
    std::vector<Ref<GameObject>> targets;
    template <class V>
    void Fields(V& v) {
        v("cost", cost);
        v("title", title);
        v("targets", targets);
    }
};

class Tuning final : public Record {
public:
    int32_t damage = 1;
    float rate = 0.5f;
    std::vector<Step> steps;
    Ref<GameObject> spawn;
    Ref<Tuning> next;
    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("rate", rate);
        v("steps", steps);
        v("spawn", spawn);
        v("next", next);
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

// What the stand-in track builder leaves on a layout's root.
class PolylineTrack final : public Component {
public:
    std::vector<Vec3> points;
    template <class V>
    void Fields(V& v) {
        v("points", points);
    }
};

// Registers the types and their rules, once per process.
void RegisterToyContentTypes();

// Straight segments between the control points (closed is ignored). A repeated
// point makes a segment of no length: a piece there sits on the point, unturned.
TrackShape BuildPolylineTrack(GameObject& root, const std::vector<Vec3>& points, bool closed);

}  // namespace toycontent

COPTERS_ENUM(toycontent::Mood, "Calm", "Angry", "SpreadShot");
