#include "app/bot_upgrade_buy.h"

#include "app/bot_tap.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/ui/ui_instance.h"
#include "game/ui/upgradable_ui.h"

using namespace engine;

BotUpgradeBuy::BotUpgradeBuy(InputSystem& input) : input_(input) {}

void BotUpgradeBuy::Reset() {
    done_ = false;
    notice_.reset();
    tapped_ = nullptr;
    damageBought_ = 0;
    fireRateBought_ = 0;
    spent_ = 0;
    basicPeriod_ = -1;
}

bool BotUpgradeBuy::Wants(const UpgradableUI& button, float basicPeriod) {
    if (button.SoldOut()) return false;
    if (button._upgradeType == UpgradeType::Damage) return button._level < kDamageStepLimit;
    // Past the shortest period a step buys nothing, even for the basic copter (higher ranks fire faster).
    // (A hair above the shortest: the steps are not exact in single precision.)
    const float perStep = button._statsData ? button._statsData->_fireRatePerStep : Copter::kLevelFireRateStep;
    return basicPeriod <= 0 ||
           basicPeriod + static_cast<float>(button._level) * -perStep > Copter::kMinFirePeriod + 1e-4f;
}

namespace {

// The basic copter's firing period at step 0, from the squad's template table; 0 when there is none.
float BasicFirePeriod() {
    auto* controller = FindObjectOfType<Controllers::Controller>();
    CopterStacking* squad = controller ? controller->copterStacking.Get() : nullptr;
    if (!squad || squad->_copters.empty() || !squad->_copters[0]) return 0;
    return squad->_copters[0]->copterBase._fireRate;
}

}  // namespace

// No money is kept back: the wallet pays for nothing else, since the base's
// zones take the carrier's load, not the wallet. So the cheaper wanted step
// goes first (damage, cheap at the start, before the dearer fire rate).
UpgradableUI* BotUpgradeBuy::Choose() {
    UIInstance* wallet = UIInstance::instance.Get();
    if (!wallet || (wallet->upgrButtons && !wallet->upgrButtons->activeInHierarchy())) return nullptr;
    if (basicPeriod_ < 0) basicPeriod_ = BasicFirePeriod();
    UpgradableUI* best = nullptr;
    for (const Ref<UpgradableUI>& ref : wallet->_upgradeButtons) {
        UpgradableUI* b = ref.Get();
        if (!b || !b->gameObject()->activeInHierarchy() || !b->_button || !b->_button->IsInteractable()) continue;
        if (!wallet->HasMoney(b->_value) || !Wants(*b, basicPeriod_)) continue;
        if (b->_upgradeType == UpgradeType::FireRate ? holdFireRate_ : holdDamage_) continue;
        if (!best || b->_value < best->_value) best = b;
    }
    return best;
}

bool BotUpgradeBuy::Step(double now, double& lastTap) {
    if (done_) return false;
    if (UpgradableUI* t = tapped_.Get()) {
        if (t->_level > tappedLevel_) {
            // Bought: count it by what it raised, and the step it reached.
            if (t->_upgradeType == UpgradeType::FireRate) {
                fireRateBought_ += t->_level - tappedLevel_;
                fireRateLevel_ = t->_level;
            } else {
                damageBought_ += t->_level - tappedLevel_;
                damageLevel_ = t->_level;
            }
            spent_ += tappedPrice_;
            tapped_ = nullptr;
        } else if (now - tappedAt_ < kTapGap) {
            return true;
        } else {
            // The tap bought nothing: the button is not what it looked; leave the shop to the run.
            tapped_ = nullptr;
            done_ = true;
            return false;
        }
    }
    if (now - lastTap < kTapGap) return true;
    UpgradableUI* b = Choose();
    if (!b || !TapButton(input_, b->_button.Get())) {
        done_ = true;
        return false;
    }
    tapped_ = b;
    tappedLevel_ = b->_level;
    tappedPrice_ = b->_value;
    tappedAt_ = now;
    lastTap = now;
    notice_ = std::string("bot: taps to buy ") + (b->_upgradeType == UpgradeType::FireRate ? "fire rate" : "damage") +
              " step " + std::to_string(b->_level + 1) + " for " + std::to_string(b->_value);
    return true;
}

std::optional<std::string> BotUpgradeBuy::TakeNotice() {
    std::optional<std::string> n;
    n.swap(notice_);
    return n;
}

std::string BotUpgradeBuy::boughtText() const {
    std::string text;
    auto add = [&text](const char* what, int count, int32_t level) {
        if (count <= 0) return;
        if (!text.empty()) text += ", ";
        text += std::string(what) + " +" + std::to_string(count) + " to " + std::to_string(level);
    };
    add("damage", damageBought_, damageLevel_);
    add("fire rate", fireRateBought_, fireRateLevel_);
    return text;
}
