#pragma once
// The bot's visit to the base after a won run: it takes the choose panel's
// BASE, waits for the carrier, walks it into the zone with the least left to
// pay (a locked zone's price counted at a quarter), lets go until the load is
// spent, and leaves by NEXT.
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {
class InputSystem;
}
class UpgradablePlayer;
class UpgradeZone;

class BotBaseVisit {
public:
    explicit BotBaseVisit(engine::InputSystem& input);

    // A new game scene: a visit may start again.
    void Reset();
    // Taps BASE if the open choose panel has it; false when there is none.
    bool Begin();
    // Between Begin and NEXT: the bot leaves the screen to the visit.
    bool Busy() const { return phase_ != Phase::Idle && phase_ != Phase::Done; }
    // One frame of the visit.
    void Step();
    // What the visit paid, for the bot's line; empty when there was none.
    const std::string& summary() const { return summary_; }
    // The load paid into the zone, and what it bought there: the zone opened and
    // levels of its upgrades (in words: "WinBonus opened, +1 level"; empty when none).
    int paid() const { return paid_; }
    int bought() const { return bought_; }
    const std::string& boughtText() const { return boughtText_; }

    // How many times less a locked zone's price weighs than an open zone's next level.
    static constexpr int64_t kLockedZoneWeight = 4;
    // Game seconds a visit may take before the bot leaves by NEXT anyway.
    static constexpr double kVisitLimit = 90.0;

private:
    enum class Phase { Idle, Arriving, Walking, Paying, Leaving, Done };
    UpgradablePlayer* Carrier() const;
    UpgradeZone* CheapestZone() const;
    void Leave();
    void TapNext();

    engine::InputSystem& input_;
    Phase phase_ = Phase::Idle;
    double started_ = 0;
    double lastPaid_ = 0;
    int32_t lastLoad_ = -1;
    int32_t startLoad_ = 0;
    engine::Ref<UpgradeZone> zone_;
    mutable engine::Ref<UpgradablePlayer> carrier_;  // found once, again only when gone
    bool zoneWasOpen_ = false;
    int zoneLevels_ = 0;
    int paid_ = 0;
    int bought_ = 0;
    std::string boughtText_;
    engine::Vec3 target_{0, 0, 0};
    bool pressed_ = false;
    std::string summary_;
};
