/*
 * Gives base tests a playable scene without loading real content. BaseWorld's constructor prepares
 * the joystick, the wallet and the coin templates that the builders rely on; MakeCarrier then
 * hooks a carrier to that joystick, and MakeZone wires a zone to a record the test owns. Movement
 * goes through scripted touches: Push and Lift feed the finger to the input and step the world,
 * and WalkTo repeats Push until the carrier is near its target. The handles returned in Gate and
 * Zone are plain pointers into the world, so they are good only while the world and those objects
 * live.
 */
#pragma once
// The base in the test world: the squad world with a full-screen joystick, a
// carrier standing on the base's floor and upgrade zones built as the game's
// base lays them out (tiles, a buy volume, one or two upgrade volumes, gates
// with their texts, decorations, pickup templates).
#include <string>
#include <vector>

#include "engine/input/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/base/base_types.h"
#include "game/base/hexagon.h"
#include "game/base/upgradable_player.h"
#include "game/base/upgrade_gate.h"
#include "game/base/upgrade_zone.h"
#include "game/flow/collision_listener.h"
#include "game/shared/upgradable.h"
#include "game/track/money.h"
#include "game/track/track_types.h"
#include "tests/game/squad/squad_world.h"

namespace basetest {

// A record with one or two upgrades of the same tuning.
inline std::unique_ptr<Upgradable> MakeRecord(int32_t zoneCost, int32_t cost, int32_t increment, int32_t show,
                                              int32_t add, int upgrades = 1) {
    // The caller owns the record, while MakeZone stores just a raw pointer to it, so the record
    // has to outlive the zone.
    auto u = std::make_unique<Upgradable>();
    u->ZoneCost = zoneCost;
    UpgradeLevel level;
    level.GateTitle = "BONUS";
    level.UpgradeCost = cost;
    level.IncrementUpgradeCost = increment;
    level.LevelShow = show;
    level.LevelAdd = add;
    // Each upgrade is a separate copy of the same level, so raising one later leaves the other as
    // it was.
    u->upgradeLevels.assign(static_cast<size_t>(upgrades), level);
    return u;
}

struct Gate {
    UpgradeGate* gate = nullptr;
    engine::WorldText* title = nullptr;
    engine::WorldText* value = nullptr;
    engine::WorldText* price = nullptr;
};

struct Zone {
    UpgradeZone* zone = nullptr;
    Gate closed, opened1, opened2;
    std::vector<Hexagon*> tiles;
    std::vector<engine::Transform*> decorations;
    // World points to pass to WalkTo. upgrade2At is filled in even when the zone has no second
    // upgrade volume.
    engine::Vec3 buyAt, upgrade1At, upgrade2At;
};

class BaseWorld : public squadtest::SquadWorld {
public:
    BaseWorld() {
        RegisterTrackTypes();
        RegisterBaseTypes();
        engine::Screen::Reset();
        engine::GameObject* canvas = w.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* area = w.Create("Joystick", canvas->transform());
        // Switched off until the rect, the image and the radius are in place, so the joystick does
        // not become active half configured.
        area->SetActive(false);
        auto* rect = area->AddComponent<engine::RectTransform>();
        // Anchors from corner to corner with no extra size stretch the area over the whole canvas,
        // so a press at Centre() lands inside it.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        area->AddComponent<engine::Image>()->color = engine::Color::Clear();
        joystick = area->AddComponent<engine::Joystick>();
        // Push multiplies its direction by the same 100 pixels, so a push of length 1 drags the
        // finger exactly one radius. Change the two together.
        joystick->radius = 100;
        area->SetActive(true);
        MakeWallet();
        // The template comes first because MakeCoinGroup clones it.
        coinTemplate = MakeCoinTemplate();
        coinGroup = MakeCoinGroup();
    }

    engine::Joystick* joystick = nullptr;
    Money* coinTemplate = nullptr;
    engine::Transform* coinGroup = nullptr;

    // The screen's centre, where the bot and these tests put the finger down.
    static engine::Vec2 Centre() { return {540, 960}; }
    // Finger down at the centre, then the stick pushed by d (each axis -1..1).
    void Push(engine::Vec2 d) {
        // The press gets a step of its own, so the joystick sees the finger land at the centre
        // before it moves. The first Push therefore takes two steps and later ones take one.
        if (!held_) {
            input.scripted().Press(Centre());
            w.Step();
            held_ = true;
        }
        // For example, Push({0, 1}) drags from (540, 960) to (540, 1060).
        input.scripted().Drag(Centre() + d * 100.0f);
        w.Step();
    }
    void Lift() {
        input.scripted().Release();
        w.Step();
        // Without this the next Push would drag a finger that is no longer down.
        held_ = false;
    }

    Money* MakeCoinTemplate() {
        engine::GameObject* go = templates().CreateGameObject("Coin");
        go->SetLayer(engine::PhysicsLayers::NameToLayer("Pickup"));
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.5f, 0.5f, 0.5f};
        auto* m = go->AddComponent<Money>();
        m->_model = templates().CreateGameObject("Model", go->transform())->transform();
        return m;
    }
    engine::Transform* MakeCoinGroup() {
        engine::GameObject* go = templates().CreateGameObject("Coins");
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* c = engine::Instantiate(*coinTemplate->gameObject(), go->transform());
            // The three coins stand in a row at x = 0, 1 and 2.
            c->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        }
        return go->transform();
    }

    // The carrier on the base's floor (the base at height `floor`), with a body and a load label.
    UpgradablePlayer* MakeCarrier(int32_t load, engine::Vec3 at = {0, 0, 0}, float floor = 0.0f) {
        engine::GameObject* base = w.Create("Base");
        base->transform()->SetPosition({0, floor, 0});
        engine::GameObject* landing = w.Create("Landing", base->transform());
        landing->SetLayer(engine::PhysicsLayers::NameToLayer("Carrier"));
        // This is a world position, so the floor height is added to match the base: at {2, 0, 3}
        // with floor 1 gives {2, 1, 3}, which is still `at` relative to the base.
        landing->transform()->SetPosition(at + engine::Vec3(0, floor, 0));
        engine::GameObject* body = w.Create("Body", landing->transform());
        engine::GameObject* label = w.Create("Label", body->transform());
        label->AddComponent<engine::WorldText>();
        auto* visual = label->AddComponent<StackVisualUI>();
        auto* carrier = landing->AddComponent<UpgradablePlayer>();
        // The joystick, load, body and label are handed over before movement starts and before the
        // first step runs.
        carrier->SetupCharacter(joystick, load, body->transform(), visual, nullptr);
        carrier->StartPlayerMove();
        w.Step();
        return carrier;
    }
    // Works because MakeCarrier puts the text and the StackVisualUI on the same object.
    static engine::WorldText* LabelOf(UpgradablePlayer* c) {
        return c->_stackVisual->GetComponent<engine::WorldText>();
    }

    // Walks the carrier to a world point (x and z) with the stick, then lifts the finger.
    void WalkTo(UpgradablePlayer* c, engine::Vec3 target) {
        // The bound ends the walk if the carrier is blocked. Giving up is not reported, so a test
        // that depends on arrival has to check for it.
        for (int i = 0; i < 600; ++i) {
            engine::Vec3 d = target - c->transform()->position();
            d.y = 0;
            // Stopping short of the target also keeps a zero-length vector out of the
            // normalisation below.
            if (engine::Vectors::Magnitude(d) < 0.2f) break;
            engine::Vec3 n = engine::Vectors::Normalized(d);
            // The stick's vertical axis drives world z.
            Push({n.x, n.z});
        }
        Lift();
    }

    Gate MakeGate(const std::string& name, engine::Transform* parent, engine::Vec3 at) {
        Gate g;
        engine::GameObject* go = w.Create(name, parent);
        go->transform()->SetLocalPosition(at);
        g.gate = go->AddComponent<UpgradeGate>();
        g.title = w.Create("Title", go->transform())->AddComponent<engine::WorldText>();
        g.value = w.Create("Value", go->transform())->AddComponent<engine::WorldText>();
        engine::GameObject* cost = w.Create("Cost", go->transform());
        auto* show = cost->AddComponent<CostUpgradeShow>();
        // The price text shares its object with CostUpgradeShow, which is then pointed at it.
        g.price = cost->AddComponent<engine::WorldText>();
        show->_showText = g.price;
        g.gate->_titleText = g.title;
        g.gate->_showUpgradeText = g.value;
        g.gate->_costUpgrade = show;
        return g;
    }

    CollisionListener* MakeVolume(const std::string& name, engine::Transform* parent, engine::Vec3 at) {
        engine::GameObject* go = w.Create(name, parent);
        go->transform()->SetLocalPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 4, 3};
        // Raising the centre by half the height puts the box between 0 and 4 above the floor. It
        // reaches 1.5 to each side, so volumes placed 4 apart leave a gap of 1 between them.
        box->center = {0, 2, 0};
        return go->AddComponent<CollisionListener>();
    }

    // A zone at `at` on the floor: tiles around it, the buy volume in its middle,
    // the upgrade volumes to either side (4 units off), three decorations.
    Zone MakeZone(UpgradeZoneType type, Upgradable* record, engine::Vec3 at, bool secondUpgrade = false) {
        Zone z;
        engine::GameObject* go = w.Create("Zone " + ZoneTypeName(type));
        go->SetActive(false);  // put together first, as content would give it
        go->transform()->SetPosition(at);
        for (int i = 0; i < 4; ++i) {
            const int row = i / 2;
            engine::GameObject* tile = w.Create("Tile " + std::to_string(i), go->transform());
            // The four tiles form a square: 0 at (-3, -3), 1 at (3, -3), 2 at (-3, 3) and 3 at (3,
            // 3) in x and z.
            tile->transform()->SetLocalPosition(
                {static_cast<float>(i % 2) * 6 - 3, -0.5f, static_cast<float>(row) * 6 - 3});
            tile->AddComponent<engine::MeshRenderer>();
            auto* hex = tile->AddComponent<Hexagon>();
            hex->money = coinGroup;
            hex->moneyTemplate = coinTemplate;
            z.tiles.push_back(hex);
        }
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* deco = w.Create("Deco " + std::to_string(i), go->transform());
            z.decorations.push_back(deco->transform());
        }
        z.closed = MakeGate("Closed", go->transform(), {0, 0, 2});
        z.opened1 = MakeGate("Opened1", go->transform(), {-4, 0, 2});
        // This gate exists with or without a second upgrade; the flag decides just whether a
        // volume is made for it.
        z.opened2 = MakeGate("Opened2", go->transform(), {4, 0, 2});
        auto* zone = go->AddComponent<UpgradeZone>();
        zone->_zoneType = type;
        zone->_upgradableData = record;
        zone->_closedGates = z.closed.gate;
        zone->_openedGates_1 = z.opened1.gate;
        zone->_openedGates_2 = z.opened2.gate;
        zone->_forOpenZoneCollision = MakeVolume("Buy", go->transform(), {0, 0, 0});
        zone->_forUpgradeZoneCollision_1 = MakeVolume("Upgrade1", go->transform(), {-4, 0, 0});
        if (secondUpgrade) zone->_forUpgradeZoneCollision_2 = MakeVolume("Upgrade2", go->transform(), {4, 0, 0});
        for (engine::Transform* d : z.decorations) zone->_otherTransforms.emplace_back(d);
        z.buyAt = at;
        z.upgrade1At = at + engine::Vec3(-4, 0, 0);
        z.upgrade2At = at + engine::Vec3(4, 0, 0);
        // Activated last, when the gates, volumes, record and decorations are all assigned. No
        // step is run here, so that is left to the caller.
        go->SetActive(true);
        z.zone = zone;
        return z;
    }

    int LiveCoins() {
        int n = 0;
        // Coins that are hidden, or already queued for destruction but still in the scene, are
        // left out of the count.
        for (Money* m : w.scene().FindObjectsOfType<Money>())
            if (m->gameObject()->activeInHierarchy() && !m->gameObject()->IsDestroyQueued()) ++n;
        return n;
    }

private:
    // Follows the finger as Push and Lift move it. A touch scripted directly on the input does not
    // update it.
    bool held_ = false;
};

}  // namespace basetest
