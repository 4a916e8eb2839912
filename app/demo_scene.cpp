/*
 * Builds two scenes from code and animates them with four small components. Both builders register
 * the component types and define the materials first, then place objects through shared helpers,
 * and finish by copying their DemoSceneParts into gParts for LastDemoScene to hand out. The
 * pointers in it belong to the scene, so they are good only while that scene lives. After the
 * build nothing here drives the scene: the components move themselves in Update by game time, and
 * a bullet or a progress fill reaches its target through a Ref.
 */
#include "app/demo_scene.h"

#include <cmath>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/camera_brain.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/particle_system.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/render/scene/trail_renderer.h"
#include "engine/render/scene/virtual_camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/art/toy_models.h"

using namespace engine;

namespace {

// Turns its object about its own up axis.
class DemoSpin final : public Component {
public:
    float degreesPerSecond = 720.0f;
    template <class V>
    void Fields(V& v) {
        v("degreesPerSecond", degreesPerSecond);
    }
    void Update() override {
        // The step is multiplied on the right, so it turns about the object's own axis even when
        // the object is tilted. Scaling by the frame's time keeps the speed the same at any frame
        // rate: 720 degrees a second is 12 degrees in a 1/60 s frame.
        transform()->SetLocalRotation(transform()->localRotation() *
                                      Rotations::AngleAxis(degreesPerSecond * Time::deltaTime(), Vectors::Up));
    }
};

// Flies forward and comes round again after wrapLength, so the demo never ends.
class DemoMover final : public Component {
public:
    float speed = 6.0f;
    float wrapLength = 120.0f;
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("wrapLength", wrapLength);
    }
    // The wrap is measured from where the object stood at its start, so movers placed at different
    // depths each keep to their own stretch.
    void Start() override { startZ_ = transform()->position().z; }
    void Update() override {
        Vec3 p = transform()->position();
        p.z += speed * Time::deltaTime();
        // Subtracting the length, not going back to the start, keeps the overshoot: from start 0
        // with length 120, a z of 120.5 becomes 0.5. One length comes off per frame, so a frame's
        // step has to stay below wrapLength.
        if (p.z > startZ_ + wrapLength) p.z -= wrapLength;
        transform()->SetPosition(p);
    }

private:
    float startZ_ = 0;
};

// A bullet leaving its muzzle again and again.
class DemoBullet final : public Component {
public:
    Ref<Transform> muzzle;
    float speed = 24.0f;
    float range = 18.0f;
    // Distance since the muzzle. A builder that places a bullet part of the way along has to set
    // this to match.
    float travelled = 0;
    template <class V>
    void Fields(V& v) {
        v("muzzle", muzzle);
        v("speed", speed);
        v("range", range);
        v("travelled", travelled);
    }
    void Update() override {
        travelled += speed * Time::deltaTime();
        // Without a muzzle the bullet simply flies on and travelled keeps growing.
        if (travelled > range && muzzle) {
            // The overshoot carries over: with range 18, a travelled of 18.5 becomes 0.5, and the
            // bullet reappears half a unit ahead of where the muzzle is now. That keeps the
            // spacing between bullets even at uneven frame rates.
            travelled = std::fmod(travelled, range);
            transform()->SetPosition(muzzle->position() + Vec3(0, 0, travelled));
            // Cleared after the jump, or the trail would draw a streak from the far end back to
            // the muzzle.
            if (auto* trail = GetComponent<TrailRenderer>()) trail->Clear();
            // This frame's step is already part of travelled, so moving again below would count it
            // twice.
            return;
        }
        transform()->SetPosition(transform()->position() + Vec3(0, 0, speed * Time::deltaTime()));
    }
};

// Fills an image over a number of seconds of game time, then starts over.
class DemoProgress final : public Component {
public:
    Ref<Image> fill;
    float seconds = DemoColors::kFillSeconds;
    template <class V>
    void Fields(V& v) {
        v("fill", fill);
        v("seconds", seconds);
    }
    void Update() override {
        // The fill is worked out from the clock and not added up, so fills with the same seconds
        // stay in step: at time 12 with 8 seconds it is 4 / 8 = 0.5. The test on seconds keeps the
        // division from zero and leaves the fill as it was.
        if (fill && seconds > 0) fill->fillAmount = std::fmod(Time::time(), seconds) / seconds;
    }
};

// Replaced whole as the last step of a build, so until then it still describes the scene built
// before; all null before the first one.
DemoSceneParts gParts;

// Models refer to these materials by name. Transparency is a flag of its own, so a see-through
// colour such as the gates' passes both an alpha below 1 and true.
void DefineMaterial(const char* name, Color color, bool transparent = false) {
    MaterialDesc d;
    d.name = name;
    d.color = color;
    d.transparent = transparent;
    MaterialLibrary::Define(d);
}

void DefineMaterials() {
    DefineMaterial("DemoTrack", DemoColors::kTrack);
    DefineMaterial("DemoWater", {0.16f, 0.52f, 0.86f, 1});
    DefineMaterial("DemoLane", {0.95f, 0.95f, 1.0f, 1});
    DefineMaterial("DemoShore", {0.98f, 0.86f, 0.55f, 1});
    DefineMaterial("DemoGateBlue", {0.2f, 0.55f, 1.0f, 0.45f}, true);
    DefineMaterial("DemoGateRed", {1.0f, 0.25f, 0.3f, 0.45f}, true);
}

// The position is local to the parent when there is one and in world space when there is none,
// which also holds for Model and Label.
GameObject* Place(Scene& s, const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject(name, parent);
    if (parent) go->transform()->SetLocalPosition(position);
    else go->transform()->SetPosition(position);
    return go;
}

MeshRenderer* Model(Scene& s, const std::string& name, const std::string& mesh, Vec3 position, Vec3 scale = Vec3(1),
                    const char* material = nullptr, Transform* parent = nullptr) {
    GameObject* go = Place(s, name, position, parent);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->meshName = mesh;
    // With no material given, the renderer's own list is left as it was created.
    if (material) r->materialNames = {material};
    return r;
}

WorldText* Label(Scene& s, Transform* parent, Vec3 local, const std::string& text, Color color, float size) {
    GameObject* go = Place(s, "Label", local, parent);
    auto* t = go->AddComponent<WorldText>();
    t->text = text;
    t->color = color;
    t->fontSize = size;
    t->faceCamera = true;
    return t;
}

// Both anchors sit on one point, so size is a fixed size and position is the offset of the
// element's centre from that point. The "Level" element, 110 high at y -110 from the top edge,
// therefore has its upper side 55 below the edge.
RectTransform* Element(Scene& s, const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* go = s.CreateGameObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* Picture(RectTransform* rt, Color color, const char* sprite = "") {
    auto* i = rt->gameObject()->AddComponent<Image>();
    i->color = color;
    i->sprite = sprite;
    return i;
}

Text* Caption(RectTransform* rt, const std::string& text, Color color, float size, TextAlignment align) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->color = color;
    t->fontSize = size;
    t->alignment = align;
    // Captions let presses through, so one that covers a button does not take the press from it.
    t->raycastTarget = false;
    return t;
}

// Reads the target's position at once, so the target has to be placed before this call. For the
// demo's squad at (0, 1.3, 0) and an offset of (0, 6, -10.5), both camera objects start at (0,
// 7.3, -10.5).
Camera* MainCamera(Scene& s, Transform* follow, Vec3 offset, Vec3 lookOffset, float fov) {
    GameObject* cam = Place(s, "Main Camera", follow->position() + offset);
    auto* c = cam->AddComponent<Camera>();
    c->backgroundColor = DemoColors::kSky;
    c->farClipPlane = 400.0f;
    cam->AddComponent<CameraBrain>();
    GameObject* v = Place(s, "Follow Camera", follow->position() + offset);
    auto* vc = v->AddComponent<VirtualCamera>();
    vc->follow = follow;
    vc->followOffset = offset;
    vc->lookAt = follow;
    vc->lookAtOffset = lookOffset;
    vc->fieldOfView = fov;
    return c;
}

void Scenery(Scene& s, float length) {
    Model(s, "Water", "Plane", {0, -0.4f, length * 0.5f}, {30, 1, length / 8.0f}, "DemoWater")->castShadow = false;
    // Centred on length / 2 and 40 longer than length, the track runs past both ends by 20: from
    // -20 to 180 for a length of 160.
    Model(s, "Track", "Cube", {0, -0.05f, length * 0.5f}, {7, 0.1f, length + 40}, "DemoTrack")->castShadow = false;
    for (float side : {-1.0f, 1.0f})
        Model(s, "Shore", "Cube", {side * 15, -0.3f, length * 0.5f}, {6, 0.4f, length + 40}, "DemoShore")->castShadow =
            false;
    // The stripes reach from height 0 to 0.02, just above the track's top at 0, so the two
    // surfaces do not flicker through each other.
    for (float z = -10; z < length + 20; z += 8)
        Model(s, "Lane", "Cube", {0, 0.01f, z}, {0.25f, 0.02f, 3.5f}, "DemoLane")->castShadow = false;
    // One running number picks mesh, distance and size, so neighbours differ yet every build gives
    // the same picture. The first building has variant 1: Building1 at x -16.1 with scale 1.5.
    int variant = 0;
    for (float z = -5; z < length + 20; z += 11) {
        for (float side : {-1.0f, 1.0f}) {
            ++variant;
            Model(s, "Building", "Building" + std::to_string(variant % 4),
                  {side * (15.5f + float(variant % 3) * 0.6f), -0.1f, z}, Vec3(1.3f + 0.2f * float(variant % 2)));
            Model(s, "Tree", "Tree" + std::to_string(variant % 3), {side * 12.6f, -0.1f, z + 5.0f}, Vec3(1.2f));
        }
    }
}

// The rotor and the label are children of the body, so they follow it wherever it goes. The rank
// picks the body mesh, the rotor mesh and the rotor's mount together.
GameObject* Copter(Scene& s, Transform* parent, int rank, Vec3 local, bool label) {
    GameObject* body =
        Model(s, "Copter" + std::to_string(rank), "Copter" + std::to_string(rank), local, Vec3(1), nullptr, parent)
            ->gameObject();
    MeshRenderer* rotor = Model(s, "Rotor", "Rotor" + std::to_string(rank), ToyModels::RotorMount(rank), Vec3(1),
                                nullptr, body->transform());
    // Ranks spin at slightly different speeds, 900 for rank 0 and 1011 for rank 3, so their rotors
    // do not turn in step.
    rotor->gameObject()->AddComponent<DemoSpin>()->degreesPerSecond = 900.0f + 37.0f * float(rank);
    // The label doubles with each rank: rank 0 shows 1, rank 3 shows 8.
    if (label) Label(s, body->transform(), {0, 1.1f, 0}, std::to_string(1 << rank), Color::White(), 0.55f);
    return body;
}

void Gate(Scene& s, Vec3 at, const char* material, const std::string& text, const char* icon) {
    GameObject* g = Place(s, "Gate", at);
    Model(s, "Panel", "Gate", {0, 0, 0}, Vec3(1), material, g->transform())->castShadow = false;
    Model(s, "Frame", "GateFrame", {0, 0, 0}, Vec3(1), nullptr, g->transform())->castShadow = false;
    // The text and the icon sit a little towards negative z, the side the squad comes from, so the
    // panel does not hide them.
    WorldText* t = Label(s, g->transform(), {0, 1.1f, -0.05f}, text, Color::White(), 1.1f);
    // Turned off again after Label sets it, so the text stays flat on the gate.
    t->faceCamera = false;
    auto* sprite = Place(s, "Icon", {0, 2.2f, -0.06f}, g->transform())->AddComponent<SpriteRenderer>();
    sprite->sprite = icon;
    sprite->size = {1.1f, 1.1f};
}

// Fills in the level label and the two progress parts; the caller sets the squad and the camera
// itself.
void ScreenInterface(Scene& s, DemoSceneParts& parts) {
    GameObject* canvasGo = s.CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    Transform* canvas = canvasGo->transform();
    const Vec2 top(0.5f, 1.0f);

    RectTransform* level = Element(s, "Level", canvas, top, {0, -110}, {440, 110});
    Caption(level, "LEVEL 1", DemoColors::kLabel, 84, TextAlignment::MiddleCenter);
    parts.levelLabel = level;

    RectTransform* back = Element(s, "ProgressBack", canvas, top, {0, -215}, {720, 54});
    Picture(back, DemoColors::kBarBack, "RoundedRect");
    parts.progressBack = back;
    // The fill is 20 smaller than its back both ways, which leaves a rim of 10 on each side.
    RectTransform* fillRt = Element(s, "ProgressFill", back->transform(), {0.5f, 0.5f}, {0, 0}, {700, 34});
    Image* fill = Picture(fillRt, DemoColors::kFill);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    parts.progressFill = fillRt;
    // The bar and the round timer below both keep the default seconds, so they fill and start over
    // together.
    canvasGo->AddComponent<DemoProgress>()->fill = fill;

    // Anchored to the top right corner: with its centre at -170 and a width of 260, the right side
    // stays 40 inside the screen's edge.
    RectTransform* money = Element(s, "Money", canvas, {1, 1}, {-170, -110}, {260, 80});
    Picture(money, {0, 0, 0, 0.35f}, "RoundedRect");
    RectTransform* coin = Element(s, "Coin", money->transform(), {0, 0.5f}, {40, 0}, {56, 56});
    Picture(coin, {1.0f, 0.8f, 0.15f, 1}, "Circle");
    RectTransform* amount = Element(s, "Amount", money->transform(), {0.5f, 0.5f}, {25, 0}, {180, 80});
    Caption(amount, "1250", Color::White(), 56, TextAlignment::MiddleCenter);

    RectTransform* timer = Element(s, "Timer", canvas, {0, 1}, {110, -110}, {100, 100});
    Picture(timer, {1, 1, 1, 0.25f}, "Ring");
    RectTransform* timerFill = Element(s, "TimerFill", timer->transform(), {0.5f, 0.5f}, {0, 0}, {70, 70});
    Image* radial = Picture(timerFill, {1, 1, 1, 0.9f}, "Circle");
    radial->fillMethod = FillMethod::Radial360;
    radial->fillOrigin = 2;
    timer->gameObject()->AddComponent<DemoProgress>()->fill = radial;

    RectTransform* button = Element(s, "PlayButton", canvas, {0.5f, 0.0f}, {0, 230}, {560, 140});
    Picture(button, {0.16f, 0.62f, 1.0f, 1}, "RoundedRect");
    button->gameObject()->AddComponent<Button>();
    RectTransform* caption = Element(s, "Caption", button->transform(), {0.5f, 0.5f}, {0, 0}, {560, 140});
    Caption(caption, "<color=#ffffff>TAP TO </color><color=#ffe14d>FLY</color>", Color::White(), 64,
            TextAlignment::MiddleCenter);
}

}  // namespace

// Both builders call this, and so does the game's own start, so the same names are registered more
// than once in a run.
void RegisterDemoSceneTypes() {
    TypeRegistry::RegisterComponent<DemoSpin>("DemoSpin");
    TypeRegistry::RegisterComponent<DemoMover>("DemoMover");
    TypeRegistry::RegisterComponent<DemoBullet>("DemoBullet");
    TypeRegistry::RegisterComponent<DemoProgress>("DemoProgress");
}

const DemoSceneParts& LastDemoScene() { return gParts; }

void BuildDemoScene(Scene& s) {
    RegisterDemoSceneTypes();
    DefineMaterials();
    DemoSceneParts parts;
    const float length = 160.0f;
    Scenery(s, length);

    GameObject* squad = Place(s, "Squad", {0, 1.3f, 0});
    // The squad turns back at 120, while the track goes on to 180, so the camera does not see it
    // run out ahead.
    squad->AddComponent<DemoMover>()->wrapLength = length - 40.0f;
    parts.squad = squad;
    // ranks and slots are read by the same index; the loop's 6 has to match the length of both.
    const int ranks[] = {0, 1, 2, 3, 1, 0};
    const Vec3 slots[] = {{-1.6f, 0, 0}, {0, 0, 0.4f},      {1.6f, 0, 0},
                          {0, 0, -1.5f}, {-1.6f, 0, -1.6f}, {1.6f, 0, -1.6f}};
    for (int i = 0; i < 6; ++i) {
        GameObject* c = Copter(s, squad->transform(), ranks[i], slots[i], true);
        GameObject* muzzle = Place(s, "Muzzle", {0, -0.05f, 0.6f}, c->transform());
        // Three bullets 6 apart divide the range of 18 evenly, which gives a steady stream from
        // the first frame. They have no parent, so they do not move with the copter; each goes
        // back to the muzzle's current place at the end of its range.
        for (int k = 0; k < 3; ++k) {
            GameObject* b =
                Model(s, "Bullet", "Bullet", muzzle->transform()->position() + Vec3(0, 0, 6.0f * float(k)), Vec3(1.6f))
                    ->gameObject();
            auto* bullet = b->AddComponent<DemoBullet>();
            bullet->muzzle = muzzle->transform();
            bullet->travelled = 6.0f * float(k);
            // The 6 is DemoMover's default speed, so a bullet leaves its muzzle at 24. A change to
            // the squad's speed belongs here too.
            bullet->speed = 24.0f + 6.0f;  // flies with the squad
            auto* trail = b->AddComponent<TrailRenderer>();
            trail->time = 0.12f;
            trail->width = 0.14f;
            trail->startColor = {1.0f, 0.9f, 0.35f, 0.9f};
            trail->endColor = {1.0f, 0.6f, 0.2f, 0.0f};
        }
    }

    for (int i = 0; i < 7; ++i) {
        const float z = 26.0f + 3.0f * float(i);
        // Seven enemies in a slanting line from x -2.4 to 2.4, each 3 further off than the one
        // before, with labels from 5 to 23.
        const float x = -2.4f + 0.8f * float(i % 7);
        GameObject* e = Model(s, "Enemy", "Enemy", {x, 0.0f, z}, Vec3(1.1f))->gameObject();
        e->transform()->SetRotation(Rotations::Euler(0, 180, 0));
        Label(s, e->transform(), {0, 1.7f, 0}, std::to_string(5 + 3 * i), {1.0f, 0.35f, 0.3f, 1}, 0.6f);
    }
    GameObject* sparks = Place(s, "Sparks", {-1.6f, 1.0f, 26.0f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->startColor = {1.0f, 0.75f, 0.25f, 1};
    ps->startSize = 0.35f;
    ps->startSpeed = 4.0f;
    ps->startLifetime = 0.6f;
    ps->rateOverTime = 60.0f;
    ps->looping = true;
    ps->gravityModifier = 0.5f;
    // A fixed seed, so that the sparks do not differ from run to run.
    ps->randomSeed = 7;

    Gate(s, {-1.8f, 0, 14}, "DemoGateBlue", "+3", "IconCopterCount");
    Gate(s, {1.8f, 0, 14}, "DemoGateRed", "-2", "IconSpreadShot");
    for (int i = 0; i < 6; ++i) {
        auto* coin = Model(s, "Coin", "Coin", {2.2f * float(i % 3) - 2.2f, 0.9f, 8.0f + 1.5f * float(i)}, Vec3(1.0f));
        coin->gameObject()->AddComponent<DemoSpin>()->degreesPerSecond = 180.0f;
    }
    Model(s, "Obstacle", "Obstacle", {0, 0, 44}, Vec3(1.5f, 1, 1));
    Model(s, "Barrel", "Barrel", {2.4f, 0, 40});
    Model(s, "Barrel", "Barrel", {-2.6f, 0, 47});
    Model(s, "Boss", "Boss", {0, 0, 70}, Vec3(1.6f))
        ->gameObject()
        ->transform()
        ->SetRotation(Rotations::Euler(0, 180, 0));

    // The squad already stands in its place here, as MainCamera needs.
    parts.camera = MainCamera(s, squad->transform(), {0, 6.0f, -10.5f}, {0, 0, 11.0f}, 55.0f);
    ScreenInterface(s, parts);
    gParts = parts;
}

void BuildStressScene(Scene& s) {
    RegisterDemoSceneTypes();
    DefineMaterials();
    DemoSceneParts parts;
    Scenery(s, 120.0f);
    GameObject* squad = Place(s, "Squad", {0, 1.3f, 0});
    parts.squad = squad;
    // Eight rows of eight, 1.1 apart; subtracting 3.85, half of 7 * 1.1, centres them on x. This
    // squad has no DemoMover and stays where it is.
    for (int i = 0; i < 64; ++i) {
        const int rank = i % ToyModels::kCopterRanks, row = i / 8;
        Copter(s, squad->transform(), rank, {float(i % 8) * 1.1f - 3.85f, 0, float(row) * 1.1f - 4.0f}, true);
    }
    // Sixty rows of 50 bullets, from z 4 to 33.5. Speed and wrap length are both 25, so each
    // bullet repeats its stretch every second and the load stays even for as long as the scene
    // runs.
    for (int i = 0; i < 3000; ++i) {
        const int row = i / 50;
        const Vec3 p(float(i % 50) * 0.16f - 4.0f, 1.3f, 4.0f + float(row) * 0.5f);
        GameObject* b = Model(s, "Bullet", "Bullet", p)->gameObject();
        auto* mover = b->AddComponent<DemoMover>();
        mover->speed = 25.0f;
        mover->wrapLength = 25.0f;
        if (i % 10 == 0) {
            // Every tenth bullet streaks, as tracer rounds do.
            auto* trail = b->AddComponent<TrailRenderer>();
            trail->startColor = {1.0f, 0.9f, 0.35f, 0.9f};
            trail->endColor = {1.0f, 0.6f, 0.2f, 0.0f};
        }
    }
    // Ten rows of 20 enemies. The labels run from 10 to 49 and then repeat, so 200 labels share 40
    // different texts.
    for (int i = 0; i < 200; ++i) {
        const int row = i / 20;
        GameObject* e =
            Model(s, "Enemy", "Enemy", {float(i % 20) * 0.6f - 5.7f, 0.0f, 36.0f + float(row) * 1.2f})->gameObject();
        e->transform()->SetRotation(Rotations::Euler(0, 180, 0));
        Label(s, e->transform(), {0, 1.6f, 0}, std::to_string(10 + i % 40), {1.0f, 0.35f, 0.3f, 1}, 0.5f);
    }
    GameObject* sparks = Place(s, "Sparks", {0, 1.0f, 36.0f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // At 300 a second, each living 0.7 s, about 210 particles are alive at a time.
    ps->rateOverTime = 300.0f;
    ps->looping = true;
    ps->startLifetime = 0.7f;
    ps->randomSeed = 3;
    parts.camera = MainCamera(s, squad->transform(), {0, 9.0f, -12.0f}, {0, 0, 14.0f}, 60.0f);
    ScreenInterface(s, parts);
    gParts = parts;
}
