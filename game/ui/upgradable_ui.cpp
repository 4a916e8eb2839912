#include "game/ui/upgradable_ui.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/base/zone_progress.h"
#include "game/fx/event_feedback.h"
#include "game/ui/money_math.h"
#include "game/ui/ui_instance.h"

int32_t UpgradableUI::Price(UpgradeType type, int32_t level) {
    if (type == UpgradeType::Damage) return MoneyMath::Multiply(10, level);
    // 37.5 grown by 1.35 per step in single precision, the fraction cut off;
    // held at the 32-bit limit rather than overflowing on absurd steps.
    constexpr float kLimit = static_cast<float>(std::numeric_limits<int32_t>::max());
    float price = 37.5f;
    for (int32_t i = 0; i < level; ++i) {
        price *= 1.35f;
        if (price >= kLimit) return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(price);
}

int32_t UpgradableUI::MaxStep(UpgradeType type) {
    // Prices never fall as steps rise: the first step priced at the limit by bisection.
    int32_t lo = 1, hi = std::numeric_limits<int32_t>::max() - 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (Price(type, mid) == std::numeric_limits<int32_t>::max()) hi = mid;
        else lo = mid + 1;
    }
    return lo + 1;
}

void UpgradableUI::Start() {
    UpdateCost();
    UpdateUpgradeVisual();
    if (_button) _button->onClick.Add(this, &UpgradableUI::Upgrade);
}

void UpgradableUI::UpdateCost() {
    if (_statsData)
        _level = _upgradeType == UpgradeType::FireRate ? _statsData->FireRateIncrementer : _statsData->DamageIncrementer;
    _value = Price(_upgradeType, _level);
    if (_maxPrice > 0) _value = std::min(_value, _maxPrice);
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
    if (UIInstance::instance) UIInstance::instance->AddCoint(-_value);
    _level = MoneyMath::Add(_level, 1);
    if (_statsData) {
        if (_upgradeType == UpgradeType::FireRate) _statsData->FireRateIncrementer = _level;
        else _statsData->DamageIncrementer = _level;
        ZoneProgress::StoreCopterStats(*_statsData);
    }
    UpdateCost();
    UpdateUpgradeVisual();
    EventFeedback::PlayOnScreen(FeedbackEvent::UpgradeBought, transform());
}
