#pragma once
// UpgradeZone: a patch of the base's floor that the carrier pays into. Locked,
// its closed gate shows the price of opening it; bought, its upgrade gates
// sell levels of the zone's upgrade, each dearer than the last. Free-money
// zones sell nothing and drop pickups instead. Money paid so far, the bought
// flag and the levels are kept in the save store.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "game/base/hexagon.h"
#include "game/base/upgrade_gate.h"
#include "game/flow/collision_listener.h"
#include "game/shared/upgradable.h"
#include "game/shared/upgrade_zone_type.h"

class UpgradablePlayer;

class UpgradeZone : public engine::Component {
public:
    bool Unlocked = false;
    engine::Ref<UpgradeGate> _closedGates;
    engine::Ref<UpgradeGate> _openedGates_1;
    engine::Ref<UpgradeGate> _openedGates_2;
    std::vector<engine::Ref<Hexagon>> hexagons;
    engine::Color _openedZoneHexagoneColor{0.2f, 0.8f, 0.3f, 1};
    engine::Color _closedZoneHexagoneColor{0.5f, 0.5f, 0.5f, 1};
    // Decorations hidden under the ground while the zone is locked.
    std::vector<engine::Ref<engine::Transform>> _otherTransforms;
    engine::Ref<CollisionListener> _forOpenZoneCollision;
    engine::Ref<CollisionListener> _forUpgradeZoneCollision_1;
    engine::Ref<CollisionListener> _forUpgradeZoneCollision_2;
    UpgradeZoneType _zoneType = UpgradeZoneType::OfflineBonus;
    engine::Color needCol{1, 1, 1, 1};
    std::string zoneKey;
    std::string buyZoneKey;
    std::string updateZoneKey_1;
    std::string updateZoneKey_2;
    engine::Ref<Upgradable> _upgradableData;
    bool _playerEnter = false;

    template <class V>
    void Fields(V& v) {
        v("_closedGates", _closedGates);
        v("_openedGates_1", _openedGates_1);
        v("_openedGates_2", _openedGates_2);
        v("_openedZoneHexagoneColor", _openedZoneHexagoneColor);
        v("_closedZoneHexagoneColor", _closedZoneHexagoneColor);
        v("_otherTransforms", _otherTransforms);
        v("_forOpenZoneCollision", _forOpenZoneCollision);
        v("_forUpgradeZoneCollision_1", _forUpgradeZoneCollision_1);
        v("_forUpgradeZoneCollision_2", _forUpgradeZoneCollision_2);
        v("_zoneType", _zoneType);
        v("_upgradableData", _upgradableData);
    }

    // Takes the stored levels into the record before anyone reads its value.
    void Awake() override;
    void Start() override;

    void OpenZoneCollision_OnEnter(engine::Collider& other);
    void UpgradeZone_OnEnter_1(engine::Collider& other);
    void UpgradeZone_OnEnter_2(engine::Collider& other);
    void Zone_OnExit(engine::Collider& other);

    engine::Routine BuyRoutine(engine::Ref<UpgradablePlayer> player);
    // upgrade: 0 for the first upgrade, 1 for the second.
    engine::Routine UpgradeRoutine(engine::Ref<UpgradablePlayer> player, int upgrade, std::string key,
                                   engine::Ref<UpgradeGate> gate);

    void Upgrade(UpgradeGate* gate, int upgrade, const std::string& key);
    // Raises the first upgrade without payment (a debug aid; the game never calls it).
    void Upgrade();
    void Buy();

    void ShowTransforms();
    // Confetti and a fanfare over the zone; with ripple its tiles pop outward from the middle too.
    void Celebrate(const engine::Vec3& where, bool ripple);
    void HideTransforms();
    void UpdateGates(const UpgradeLevel& level, UpgradeGate* gate, int32_t currency, int32_t needCurr);
    void SetupGates(const std::string& title, const std::string& upgrade, UpgradeGate* gate);
    void UpdateGateCurrency(int32_t currency, int32_t needCurrency, UpgradeGate* gate);

private:
    // Starts paying for target (kBuying, or upgrade 0 or 1) unless the zone's
    // routine already pays for it.
    void StartPaying(UpgradablePlayer* carrier, int target);
    static constexpr int kBuying = -1;
    // The zone's one paying routine, what it pays for and who pays.
    engine::RoutineHandle payRoutine_{};
    int payTarget_ = kBuying;
    engine::Ref<UpgradablePlayer> payer_;

    UpgradeLevel* LevelAt(int upgrade) const;
    static void SetVolume(const engine::Ref<CollisionListener>& volume, bool on);
    static void SetGate(const engine::Ref<UpgradeGate>& gate, bool on);
};
