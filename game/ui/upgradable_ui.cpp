/*
 * Runs one shop button as a loop: read the level from the shared record, price it, refresh the
 * texts, and on a click charge the wallet and write the raised level back. UpdateCost has to run
 * before UpdateUpgradeVisual, which shows the level and price it left behind.
 */
#include "game/ui/upgradable_ui.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/fx/event_feedback.h"
#include "game/shared/zone_progress.h"
#include "game/ui/money_math.h"
#include "game/ui/ui_instance.h"

// The price rule lives below the shop, where stored steps are checked too.
int32_t UpgradableUI::Price(UpgradeType type, int32_t level) { return CopterUpgradeSteps::Price(type, level); }

int32_t UpgradableUI::MaxStep(UpgradeType type) { return CopterUpgradeSteps::MaxStep(type); }

void UpgradableUI::Start() {
    UpdateCost();
    UpdateUpgradeVisual();
    if (_button) _button->onClick.Add(this, &UpgradableUI::Upgrade);
}

void UpgradableUI::UpdateCost() {
    if (_statsData)
        _level =
            _upgradeType == UpgradeType::FireRate ? _statsData->FireRateIncrementer : _statsData->DamageIncrementer;
    _value = PriceOf(_level);
}

int32_t UpgradableUI::PriceOf(int32_t level) const {
    int32_t price = Price(_upgradeType, level);
    if (!_prices.empty()) {
        const int64_t last = static_cast<int64_t>(_prices.size()) - 1;
        // Level 1 takes entry 0. With prices {5, 8}, level 3 asks for index 2 and is held at 1,
        // costing 8; level 0 is held at entry 0. The 64-bit subtraction cannot overflow.
        price = _prices[static_cast<size_t>(std::clamp<int64_t>(int64_t{level} - 1, 0, last))];
    }
    return _maxPrice > 0 ? std::min(price, _maxPrice) : price;
}

void UpgradableUI::UpdateUpgradeVisual() {
    if (_costText) _costText->SetText(SoldOut() ? kSoldOutText : std::to_string(_value));
    if (_upgradeText)
        _upgradeText->SetText(SoldOut() ? std::to_string(_level)
                                        : std::to_string(_level) + " > " + std::to_string(MoneyMath::Add(_level, 1)));
    if (CheckInteractableAction.HasSubscribers()) CheckInteractableAction.Invoke();
}

void UpgradableUI::CheckInteractable() {
    if (!_button || !UIInstance::instance) return;
    _button->interactable = !SoldOut() && UIInstance::instance->money >= _value;
}

void UpgradableUI::Upgrade() {
    if (SoldOut()) return;
    // Charged before the level rises, while _value is still the price of the step being bought.
    if (UIInstance::instance) UIInstance::instance->AddCoint(-_value);
    _level = MoneyMath::Add(_level, 1);
    // Written back before UpdateCost, which reloads _level from the record and would otherwise
    // undo the step.
    if (_statsData) {
        if (_upgradeType == UpgradeType::FireRate) _statsData->FireRateIncrementer = _level;
        else _statsData->DamageIncrementer = _level;
        ZoneProgress::StoreCopterStats(*_statsData);
    }
    UpdateCost();
    UpdateUpgradeVisual();
    EventFeedback::PlayOnScreen(FeedbackEvent::UpgradeBought, transform());
}
