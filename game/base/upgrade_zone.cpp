/*
 * Takes a floor zone from locked to bought and then through paid upgrade levels, keeping progress
 * in the save store. Start builds the store keys, shows the locked or opened look and only then
 * subscribes to the trigger volumes, since the payments they start write through those keys. A
 * carrier entering a volume sets _playerEnter and goes through StartPaying to BuyRoutine or
 * UpgradeRoutine, which take the load unit by unit and finish in Buy or Upgrade. Leaving only
 * clears _playerEnter, which the routine checks after its waits.
 */
#include "game/base/upgrade_zone.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/services/haptics.h"
#include "engine/store/save_store.h"
#include "engine/tween/tween.h"
#include "game/base/upgradable_player.h"
#include "game/fx/event_feedback.h"
#include "game/shared/moments.h"
#include "game/shared/zone_progress.h"

using engine::SaveStore;

namespace {

// Null when the collider's own object has no UpgradablePlayer, which is how the handlers ignore
// everything but a carrier.
UpgradablePlayer* CarrierOf(engine::Collider& other) { return other.gameObject()->GetComponent<UpgradablePlayer>(); }

}  // namespace

// Points into the record's own list, so changing the level through it changes the record. Null
// without a record or for an index outside the list: with one level listed, upgrade 1 gives null.
UpgradeLevel* UpgradeZone::LevelAt(int upgrade) const {
    if (!_upgradableData || upgrade < 0 || static_cast<size_t>(upgrade) >= _upgradableData->upgradeLevels.size())
        return nullptr;
    return &_upgradableData->upgradeLevels[static_cast<size_t>(upgrade)];
}

void UpgradeZone::SetVolume(const engine::Ref<CollisionListener>& volume, bool on) {
    if (volume) volume->gameObject()->SetActive(on);
}

void UpgradeZone::SetGate(const engine::Ref<UpgradeGate>& gate, bool on) {
    if (gate) gate->gameObject()->SetActive(on);
}

void UpgradeZone::Awake() {
    if (_upgradableData) ZoneProgress::LoadLevels(_zoneType, *_upgradableData);
}

void UpgradeZone::Start() {
    hexagons.clear();
    // The order found here matters later: tile 0 drops the free money, the first three get
    // InitZeroMoney, and the index sets each tile's lighting delay.
    for (Hexagon* h : GetComponentsInChildren<Hexagon>(true)) hexagons.emplace_back(h);

    zoneKey = ZoneProgress::BoughtKey(_zoneType);
    buyZoneKey = ZoneProgress::BuyKey(_zoneType);
    // Upgrades are numbered from 1 in the store but from 0 in the code, hence upgrade + 1 when
    // Upgrade stores a level.
    updateZoneKey_1 = ZoneProgress::UpdateKey(_zoneType, 1);
    updateZoneKey_2 = ZoneProgress::UpdateKey(_zoneType, 2);
    Unlocked = SaveStore::GetBool(zoneKey, false);

    const UpgradeLevel* first = LevelAt(0);
    const UpgradeLevel* second = LevelAt(1);
    if (Unlocked) {
        needCol = _openedZoneHexagoneColor;
        SetVolume(_forUpgradeZoneCollision_1, true);
        SetVolume(_forUpgradeZoneCollision_2, true);
        SetVolume(_forOpenZoneCollision, false);
        ShowTransforms();
    } else {
        // Set before HideTransforms, which paints the tiles with it.
        needCol = _closedZoneHexagoneColor;
        SetVolume(_forUpgradeZoneCollision_1, false);
        SetVolume(_forUpgradeZoneCollision_2, false);
        SetVolume(_forOpenZoneCollision, true);
        HideTransforms();
        const int32_t cost = _upgradableData ? _upgradableData->ZoneCost : 0;
        // Units paid on an earlier visit still count, so the closed gate starts from them and not
        // from 0.
        const int32_t paid = ZoneProgress::ReadPaid(buyZoneKey, cost);
        if (first) UpdateGates(*first, _closedGates.Get(), paid, cost);
    }

    if (_forUpgradeZoneCollision_1) {
        _forUpgradeZoneCollision_1->OnEnter.Add(this, &UpgradeZone::UpgradeZone_OnEnter_1);
        _forUpgradeZoneCollision_1->OnExit.Add(this, &UpgradeZone::Zone_OnExit);
    }
    if (_forOpenZoneCollision) {
        _forOpenZoneCollision->OnEnter.Add(this, &UpgradeZone::OpenZoneCollision_OnEnter);
        _forOpenZoneCollision->OnExit.Add(this, &UpgradeZone::Zone_OnExit);
    }
    if (_forUpgradeZoneCollision_2) {
        _forUpgradeZoneCollision_2->OnEnter.Add(this, &UpgradeZone::UpgradeZone_OnEnter_2);
        _forUpgradeZoneCollision_2->OnExit.Add(this, &UpgradeZone::Zone_OnExit);
        // Without a second level the gate stays unfilled, and UpgradeRoutine ends at its first
        // check without taking a unit.
        if (second) {
            const int32_t price = second->NextPrice();
            UpdateGates(*second, _openedGates_2.Get(), ZoneProgress::ReadPaid(updateZoneKey_2, price), price);
        }
    }
    if (first) {
        const int32_t price = first->NextPrice();
        UpdateGates(*first, _openedGates_1.Get(), ZoneProgress::ReadPaid(updateZoneKey_1, price), price);
    }

    // Has to follow ShowTransforms, which switches this volume on for every bought zone; a
    // free-money zone must not sell the upgrade.
    if (Unlocked && IsFreeMoneyZone(_zoneType)) {
        SetVolume(_forUpgradeZoneCollision_1, false);
        if (!hexagons.empty() && hexagons[0])
            for (int i = 0; i < 3; ++i) hexagons[0]->SpawnMoney();
    }
}

void UpgradeZone::OpenZoneCollision_OnEnter(engine::Collider& other) {
    UpgradablePlayer* carrier = CarrierOf(other);
    if (!carrier) return;
    // Set before the routine starts, because the routine ends at its first check after a wait if
    // the flag is false.
    _playerEnter = true;
    StartPaying(carrier, kBuying);
}

void UpgradeZone::UpgradeZone_OnEnter_1(engine::Collider& other) {
    UpgradablePlayer* carrier = CarrierOf(other);
    if (!carrier) return;
    _playerEnter = true;
    StartPaying(carrier, 0);
}

void UpgradeZone::UpgradeZone_OnEnter_2(engine::Collider& other) {
    UpgradablePlayer* carrier = CarrierOf(other);
    if (!carrier) return;
    _playerEnter = true;
    StartPaying(carrier, 1);
}

// The routine is not stopped here: it runs on to its next check of the flag, by which time the
// last unit taken is stored.
void UpgradeZone::Zone_OnExit(engine::Collider& other) {
    if (CarrierOf(other)) _playerEnter = false;
}

void UpgradeZone::StartPaying(UpgradablePlayer* carrier, int target) {
    // One routine per zone: a carrier back inside within a wait (a step over
    // the volume's edge) goes on with it instead of paying in two at once.
    const engine::RoutineScheduler& routines = engine::Engine::Get().routines();
    if (payRoutine_ && routines.IsRunning(payRoutine_)) {
        if (payTarget_ == target && payer_.Get() == carrier) return;
        // Another volume of the zone: its routine stops at a wait, where the
        // store already holds every unit it took.
        StopRoutine(payRoutine_);
    }
    // Kept so that the next entry can tell whether the running routine already serves this volume
    // and carrier.
    payTarget_ = target;
    payer_ = carrier;
    Moments::Note(target == kBuying ? "zone_buying" : "zone_upgrading");
    if (target == kBuying) {
        payRoutine_ = StartRoutine(BuyRoutine(carrier));
    } else {
        const std::string& key = target == 0 ? updateZoneKey_1 : updateZoneKey_2;
        payRoutine_ = StartRoutine(UpgradeRoutine(carrier, target, key, target == 0 ? _openedGates_1 : _openedGates_2));
    }
}

engine::Routine UpgradeZone::BuyRoutine(engine::Ref<UpgradablePlayer> player) {
    const int32_t need = _upgradableData ? _upgradableData->ZoneCost : 0;
    for (;;) {
        // Once bought the zone takes no more towards its price: the carrier
        // standing on pays the upgrade instead.
        if (!player || Unlocked) co_return;
        // With the finger down or the load empty nothing is taken, but the routine stays alive and
        // looks again next frame.
        if (!player->PlayerHolds() && player->multiplier >= 1) {
            // The store holds what has been paid, read at every pass.
            const int32_t before = ZoneProgress::ReadPaid(buyZoneKey, need);
            if (before >= need) {
                // Already paid in full (a damaged store): open without taking more.
                _playerEnter = false;
                Buy();
                co_return;
            }
            engine::Haptics::Light();
            player->Decrease(1);
            const int32_t paid = before + 1;
            if (_closedGates) _closedGates->SetCurrency(paid, need);
            if (paid >= need) {
                // Cleared before Buy, not after, so an entry reported while Buy switches the
                // upgrade volumes on would keep its flag. The last unit is not stored, as Buy sets
                // the paid amount to 0.
                _playerEnter = false;
                Buy();
                co_return;
            }
            SaveStore::SetInt(buyZoneKey, paid);
            co_await engine::Seconds(0.1f);
        }
        // Outside the branch on purpose: a pass that takes nothing must wait too, or the loop
        // would spin within one frame.
        co_await engine::NextFrame();
        if (!_playerEnter) co_return;
    }
}

// The key and refs come by value because a coroutine keeps its own copies of such parameters,
// which stay valid across the waits.
engine::Routine UpgradeZone::UpgradeRoutine(engine::Ref<UpgradablePlayer> player, int upgrade, std::string key,
                                            engine::Ref<UpgradeGate> gate) {
    for (;;) {
        if (!player || !LevelAt(upgrade)) co_return;
        if (!player->PlayerHolds() && player->multiplier >= 1) {
            // Priced from the record at every unit, so a unit never counts
            // towards a level at the price of the one before.
            const int32_t need = LevelAt(upgrade)->NextPrice();
            int32_t paid = ZoneProgress::ReadPaid(key, need);
            // A stored sum that already covers the price takes no unit and goes straight to the
            // upgrade. At a price of 50 with 49 stored, one unit makes 50 and raises the level.
            if (paid < need) {
                engine::Haptics::Light();
                player->Decrease(1);
                ++paid;
                if (gate) gate->SetCurrency(paid, need);
            }
            if (paid >= need) {
                Upgrade(gate.Get(), upgrade, key);
                co_await engine::Seconds(0.04f);
                // Without this the save below would write the old price back over the 0 that
                // Upgrade stored, counting it towards the next level.
                paid = 0;
                if (!LevelAt(upgrade)) co_return;
                engine::Log::Info(ZoneTypeName(_zoneType) + " level " + std::to_string(LevelAt(upgrade)->Level));
                co_await engine::Seconds(0.04f);
            }
            SaveStore::SetInt(key, paid);
            co_await engine::Seconds(0.1f);
        }
        co_await engine::NextFrame();
        if (!_playerEnter) co_return;
    }
}

void UpgradeZone::Upgrade(UpgradeGate* gate, int upgrade, const std::string& key) {
    UpgradeLevel* level = LevelAt(upgrade);
    if (!level) return;
    if (gate) engine::Tween::PunchScale(gate->transform(), engine::Vec3(0.1f), 0.3f, 10, 1.0f);
    // Stops at the largest int32_t, since going past it would be signed overflow.
    if (level->Level < INT32_MAX) level->Level += 1;
    SaveStore::SetInt(key, 0);
    ZoneProgress::StoreLevel(_zoneType, upgrade + 1, level->Level);
    // Runs after the level has risen, so the gate shows the new value and next price with nothing
    // paid.
    UpdateGates(*level, gate, 0, level->NextPrice());
    Celebrate(gate ? gate->transform()->position() : transform()->position(), true);
}

void UpgradeZone::Upgrade() { Upgrade(_openedGates_1.Get(), 0, "aa"); }

// The burst plays 1.5 units above the given point, while the ripple always spreads from the zone's
// own position.
void UpgradeZone::Celebrate(const engine::Vec3& where, bool ripple) {
    EventFeedback::Play(FeedbackEvent::ZoneOpens, where + engine::Vec3(0, 1.5f, 0));
    if (!ripple) return;
    std::vector<engine::Transform*> tiles;
    for (const auto& h : hexagons)
        if (h) tiles.push_back(h->transform());
    EventFeedback::Ripple(FeedbackEvent::ZoneOpens, tiles, transform()->position());
}

void UpgradeZone::Buy() {
    Moments::Note("zone_opens");
    // BuyRoutine tests this flag at the top of each pass, so nothing more is taken towards the
    // opening price.
    Unlocked = true;
    SaveStore::SetBool(zoneKey, true);
    SaveStore::SetInt(buyZoneKey, 0);
    ShowTransforms();
    // The tiles ripple as they light up; the confetti and fanfare come on top.
    Celebrate(transform()->position(), false);
    if (_forOpenZoneCollision) {
        _forOpenZoneCollision->OnEnter.Remove(this, &UpgradeZone::OpenZoneCollision_OnEnter);
        _forOpenZoneCollision->OnExit.Remove(this, &UpgradeZone::Zone_OnExit);
    }
    for (size_t i = 0; i < hexagons.size() && i < 3; ++i)
        if (hexagons[i]) hexagons[i]->InitZeroMoney();
    if (IsFreeMoneyZone(_zoneType)) {
        SetVolume(_forUpgradeZoneCollision_1, false);
        if (!hexagons.empty() && hexagons[0])
            for (int i = 0; i < 3; ++i) hexagons[0]->SpawnMoney();
    }
}

// Serves both a fresh purchase and a zone found bought at Start, so the opening animation also
// plays whenever such a zone starts.
void UpgradeZone::ShowTransforms() {
    SetVolume(_forUpgradeZoneCollision_1, true);
    SetGate(_openedGates_1, true);
    if (_forUpgradeZoneCollision_2) {
        SetVolume(_forUpgradeZoneCollision_2, true);
        SetGate(_openedGates_2, true);
    }
    SetVolume(_forOpenZoneCollision, false);
    SetGate(_closedGates, false);
    needCol = _openedZoneHexagoneColor;
    for (size_t i = 0; i < hexagons.size(); ++i)
        if (hexagons[i]) hexagons[i]->SetColor(needCol, true, 0.05f * static_cast<float>(i));
    // Decorations wait for the tiles: with 7 tiles the last lights at 0.3 s and the first
    // decoration rises at 0.35 s.
    const float tilesDelay = 0.05f * static_cast<float>(hexagons.size());
    for (size_t i = 0; i < _otherTransforms.size(); ++i) {
        engine::Transform* t = _otherTransforms[i].Get();
        if (!t) continue;
        t->gameObject()->SetActive(true);
        // The target is local height 0, not the height before hiding, so decorations are expected
        // to rest at 0.
        engine::Tween::LocalMoveY(t, 0.0f, 0.3f)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(0.05f * static_cast<float>(i) + tilesDelay);
    }
}

void UpgradeZone::HideTransforms() {
    SetGate(_closedGates, true);
    SetVolume(_forUpgradeZoneCollision_1, false);
    SetGate(_openedGates_1, false);
    if (_forUpgradeZoneCollision_2) {
        SetVolume(_forUpgradeZoneCollision_2, false);
        SetGate(_openedGates_2, false);
    }
    for (const engine::Ref<engine::Transform>& t : _otherTransforms) {
        if (!t) continue;
        // The shift is relative, so each further call would sink the decorations another 10 units.
        t->SetLocalPosition(t->localPosition() - engine::Vec3(0, 10, 0));
        t->gameObject()->SetActive(false);
    }
    for (const engine::Ref<Hexagon>& h : hexagons)
        if (h) h->SetColor(needCol, false, 0.0f);
}

// Callers may pass a null gate: both helpers check for it and then do nothing.
void UpgradeZone::UpdateGates(const UpgradeLevel& level, UpgradeGate* gate, int32_t currency, int32_t needCurr) {
    SetupGates(level.GateTitle, std::to_string(level.CurrentValue()), gate);
    UpdateGateCurrency(currency, needCurr, gate);
}

void UpgradeZone::SetupGates(const std::string& title, const std::string& upgrade, UpgradeGate* gate) {
    if (!gate) return;
    gate->SetTitleText(title);
    gate->SetUpgradeText(upgrade);
}

void UpgradeZone::UpdateGateCurrency(int32_t currency, int32_t needCurrency, UpgradeGate* gate) {
    if (gate) gate->SetCurrency(currency, needCurrency);
}
