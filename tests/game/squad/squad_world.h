#pragma once
// A squad in the test world, built in code as the game scene lays it out:
// Player/BottomMover carries the squad's volume and, turned round, the mover the
// copters hang under, so joined copters face and fire along world +z.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio_source/audio_source.h"
#include "engine/content/content_loader.h"
#include "engine/content/layer_table.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/scene/particle_system.h"
#include "engine/testing/test_world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "game/combat/attacker.h"
#include "game/game_types.h"
#include "game/shared/copter_stats_data.h"
#include "game/squad/bullet.h"
#include "game/squad/bullet_pool.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacker.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/squad_types.h"
#include "game/squad/stack_visual_ui.h"
#include "game/ui/ui_instance.h"

namespace squadtest {

// A file of the game's content folder, as text.
inline std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(COPTERS_SOURCE_DIR) + "/content/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The squad's own templates, which the other real templates are loaded beside.
inline const std::vector<std::string> kSquadPrefabs = {"PlayerSquad", "Bullet",  "Copter0", "Copter1", "Copter2",
                                                       "Copter3",     "Copter4", "Copter5", "Copter6", "Copter7"};

// Real templates (prefabs/NAME.json) and records (records/NAME.json) of the game,
// loaded under the real layer table with every game type registered; the world
// has registered the engine's. Unload with engine::UnloadContent().
inline engine::ContentCheckResult LoadGameContent(const std::vector<std::string>& prefabs,
                                                  const std::vector<std::string>& records = {"CopterStatsData"}) {
    RegisterGameTypes();
    engine::ContentFiles files;
    files.files["physics.json"] = ReadContent("physics.json");
    for (const std::string& p : prefabs) files.files["prefabs/" + p + ".json"] = ReadContent("prefabs/" + p + ".json");
    for (const std::string& r : records) files.files["records/" + r + ".json"] = ReadContent("records/" + r + ".json");
    // The templates name their materials, which the game's catalog defines.
    files.files["records/Materials.json"] = ReadContent("records/Materials.json");
    return engine::LoadContentFiles(files);
}

// Layer numbers as content/physics.json gives them.
enum Layer { kCopter = 8, kBullet = 9, kSquad = 10, kEnemy = 11, kDetector = 12, kGate = 13 };

// The game's own layer names and contact pairs, read from content/physics.json,
// so the tests see exactly the collisions the game has.
inline void SetUpLayers() {
    using engine::LayerTable;
    using engine::PhysicsLayers;
    engine::ContentFiles files;
    files.files["physics.json"] = ReadContent("physics.json");
    const engine::ContentCheckResult loaded = engine::LoadContentFiles(files);
    if (!loaded.ok()) ADD_FAILURE() << loaded.Report();
    const LayerTable& table = engine::LoadedLayerTable();
    PhysicsLayers::Reset();
    for (int i = 0; i < LayerTable::kCount; ++i) PhysicsLayers::SetLayerName(i, table.LayerToName(i));
    for (int a = 0; a < LayerTable::kCount; ++a)
        for (int b = a; b < LayerTable::kCount; ++b) PhysicsLayers::SetCollision(a, b, table.Collides(a, b));
    engine::UnloadContent();
}

class SquadWorld {
public:
    explicit SquadWorld(float frameTime = 1.0f / 60.0f, uint64_t seed = 1234) : w(seed, frameTime) {
        RegisterSquadTypes();
        SetUpLayers();
        stats.DamageIncrementer = 1;
        stats.FireRateIncrementer = 0;
        physics.SetGravity({0, 0, 0});
        bulletTemplate = MakeBulletTemplate();
    }

    engine::TestWorld w;
    engine::PhysicsWorld& physics = w.physics();
    engine::TweenManager& tweens = w.tweens();
    engine::InputSystem& input = w.input();
    engine::UiSystem& ui = w.ui();
    CopterStatsData stats;
    Bullet* bulletTemplate = nullptr;
    std::vector<Copter*> table;  // copter templates by rank

    engine::Scene& templates() { return w.engine().templates(); }
    // Every bullet there is: they rest and fly in the scene that outlives levels.
    std::vector<Bullet*> Bullets() { return w.engine().persistentScene().FindObjectsOfType<Bullet>(true); }

    Bullet* MakeBulletTemplate() {
        engine::GameObject* go = templates().CreateGameObject("Bullet");
        go->SetLayer(kBullet);
        go->SetActive(false);
        auto* b = go->AddComponent<Bullet>();
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->useGravity = false;
        auto* col = go->AddComponent<engine::SphereCollider>();
        col->radius = 0.1f;
        col->isTrigger = true;
        engine::GameObject* fx = templates().CreateGameObject("HitFX", go->transform());
        auto* ps = fx->AddComponent<engine::ParticleSystem>();
        ps->duration = 0.3f;
        ps->startLifetime = 0.5f;
        b->_rigidbody = rb;
        b->_collider = col;
        b->hitFX = fx;
        return b;
    }

    // A copter template of this rank, its stats as the game's table has them.
    Copter* MakeCopterTemplate(int rank, bool withSensor = true) {
        engine::GameObject* go = templates().CreateGameObject("Copter" + std::to_string(rank));
        go->SetLayer(kCopter);
        auto* c = go->AddComponent<Copter>();
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* col = go->AddComponent<engine::SphereCollider>();
        col->radius = 0.3f;
        col->isTrigger = true;
        engine::GameObject* fire = templates().CreateGameObject("FirePoint", go->transform());
        fire->transform()->SetLocalPosition({0, 0, 0.5f});
        if (withSensor) {
            engine::GameObject* sensor = templates().CreateGameObject("Stacker", go->transform());
            sensor->SetLayer(kCopter);
            sensor->AddComponent<CopterStacker>();
            auto* sc = sensor->AddComponent<engine::SphereCollider>();
            sc->radius = 0.75f;  // neighbours one slot apart touch
            sc->isTrigger = true;
        }
        engine::GameObject* label = templates().CreateGameObject("Label", go->transform());
        auto* text = label->AddComponent<engine::WorldText>();
        auto* visual = label->AddComponent<StackVisualUI>();
        visual->_viewText = text;
        auto* sound = go->AddComponent<engine::AudioSource>();
        sound->clip = "CopterEngine";
        sound->playOnAwake = false;
        c->_source = sound;
        c->copterBase._rank = rank;
        c->copterBase._attack = 10 * (rank + 1);
        c->copterBase._fireRate = 0.5f;
        c->copterBase._firePoint = fire->transform();
        c->BulletTemplate = bulletTemplate;
        c->_statsData = &stats;
        return c;
    }

    // Without sensors, equal copters never merge.
    void MakeTable(int ranks, bool withSensors = true) {
        table.clear();
        for (int r = 0; r < ranks; ++r) table.push_back(MakeCopterTemplate(r, withSensors));
    }

    // A live copter copied from the table, standing at a world position.
    Copter* Spawn(int rank, engine::Vec3 position) {
        engine::GameObject* go = engine::Instantiate(*table.at(static_cast<size_t>(rank))->gameObject(), nullptr);
        go->transform()->SetPosition(position);
        return go->GetComponent<Copter>();
    }

    // The player, its steered mover and the squad (switched off until the run starts).
    engine::GameObject* player = nullptr;
    engine::Transform* bottomMover = nullptr;
    engine::Transform* mover = nullptr;
    CopterStacking* squad = nullptr;

    void MakeSquad(bool switchedOn = true) {
        player = w.Create("Player");
        bottomMover = w.Create("BottomMover", player->transform())->transform();
        engine::GameObject* copters = w.Create("Copters", bottomMover);
        copters->transform()->SetLocalEulerAngles({0, 180, 0});
        mover = copters->transform();
        engine::GameObject* sq = w.Create("Squad", bottomMover);
        sq->SetLayer(kSquad);
        if (!switchedOn) sq->SetActive(false);
        squad = sq->AddComponent<CopterStacking>();
        auto* rb = sq->AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* box = sq->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // Twice the unit width: a row of n copters never reaches past n slots from the centre,
        // so the volume spans every row, however lopsided.
        box->size = {2, 1, 1};
        box->center = {0, 0.5f, 0};
        sq->transform()->SetLocalScale({1, 2, 2});
        squad->mover = mover;
        for (Copter* t : table) squad->_copters.emplace_back(t);
    }

    // Copters of the squad in their order, as live pointers.
    std::vector<Copter*> Members() {
        std::vector<Copter*> out;
        for (auto& r : squad->targets)
            if (r) out.push_back(r.Get());
        return out;
    }
    std::vector<int> Ranks() {
        std::vector<int> out;
        for (Copter* c : Members()) out.push_back(c->Rank());
        return out;
    }
    int CopterCount() { return static_cast<int>(w.scene().FindObjectsOfType<Copter>().size()); }

    // The wallet with the two panels the squad and the steering reach.
    UIInstance* wallet = nullptr;
    engine::GameObject* losePanel = nullptr;
    engine::GameObject* upgradePanel = nullptr;
    void MakeWallet() {
        engine::GameObject* screen = w.Create("UI");
        losePanel = w.Create("LoosePanel", screen->transform());
        losePanel->SetActive(false);
        upgradePanel = w.Create("UpgradePanel", screen->transform());
        wallet = screen->AddComponent<UIInstance>();
        wallet->loosePanel = losePanel;
        wallet->_upgradePanel = upgradePanel;
    }

    // Puts a copter into the squad's volume and steps until it has joined.
    Copter* JoinAt(int rank, float localX) {
        engine::Vec3 world = mover->TransformPoint({localX, 1, 0});
        Copter* c = Spawn(rank, world);
        engine::Ref<Copter> ref = c;
        w.StepUntil([&] { return !ref || ref->transform()->parent() == mover; }, 10);
        return ref.Get();
    }
};

// An attacker with a health label, standing at a world position.
inline Attacker* MakeAttacker(engine::TestWorld& w, engine::Vec3 at, int health, float radius = 0.5f) {
    engine::GameObject* go = w.Create("Target");
    go->SetLayer(kEnemy);
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<Attacker>();
    a->Health = health;
    auto* col = go->AddComponent<engine::SphereCollider>();
    col->radius = radius;
    engine::GameObject* label = w.Create("Health", go->transform());
    label->AddComponent<engine::WorldText>();
    label->AddComponent<StackVisualUI>()->needLook = true;
    return a;
}

}  // namespace squadtest
