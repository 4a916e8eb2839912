#pragma once
// The bot buying copter upgrades before a run: it taps the pre-run panel's
// damage and fire-rate buttons while they are shown, take a tap and the wallet
// covers the price, the cheaper one first, one tap at a time like a player.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/ref.h"

namespace engine {
class InputSystem;
}
class UpgradableUI;

class BotUpgradeBuy {
public:
    explicit BotUpgradeBuy(engine::InputSystem& input);

    // Held upgrades (--upgrade-steps) are never bought.
    void Hold(bool damage, bool fireRate) {
        holdDamage_ = damage;
        holdFireRate_ = fireRate;
    }
    // A new game scene: buying may start again; what was bought is forgotten.
    void Reset();
    // One look before the run, at game time now. Taps the button it wants when
    // lastTap (the bot's last tap on any button) is far enough behind; true
    // while it is buying (a tap made or still landing), false once there is
    // nothing more it wants or can buy in this scene.
    bool Step(double now, double& lastTap);

    // Steps bought in this scene, and in words ("damage +2 to 4, fire rate +1 to 3"; empty when none).
    int bought() const { return damageBought_ + fireRateBought_; }
    std::string boughtText() const;
    // What those steps cost.
    int32_t spent() const { return spent_; }
    // The line announcing the purchase just tapped ("bot: taps to buy damage step 2 for 30"),
    // once. It is out before the click lands, so whoever watches the money
    // (the crash-safety check) knows of the spending before the store shows it.
    std::optional<std::string> TakeNotice();

    // The damage step the bot buys up to: enemies' health grows with every step
    // past the third, so a step past the fourth weakens the copters against them.
    static constexpr int32_t kDamageStepLimit = 4;
    // Game seconds between taps: a tap lands over the next two frames, and the
    // button is rechecked against the wallet once the purchase is made.
    static constexpr double kTapGap = 0.5;

    // Whether the bot wants the step this button sells (it may still be unaffordable):
    // fire rate while the basic copter's firing period, basicPeriod seconds at
    // step 0 (0 when unknown), is still above its shortest.
    static bool Wants(const UpgradableUI& button, float basicPeriod);

private:
    UpgradableUI* Choose();

    engine::InputSystem& input_;
    bool done_ = false;
    bool holdDamage_ = false;
    bool holdFireRate_ = false;
    float basicPeriod_ = -1;  // read once per scene from the squad's basic copter; -1 before
    // The button last tapped and its step then: the purchase counts once the step has risen.
    engine::Ref<UpgradableUI> tapped_;
    int32_t tappedLevel_ = 0;
    int32_t tappedPrice_ = 0;
    int32_t spent_ = 0;
    double tappedAt_ = 0;
    int damageBought_ = 0;
    int fireRateBought_ = 0;
    int32_t damageLevel_ = 0;
    int32_t fireRateLevel_ = 0;
    std::optional<std::string> notice_;
};
