#include "game/base/offline.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "game/ui/money_math.h"
#include "game/ui/ui_instance.h"

int32_t Offline::Bonus(std::chrono::seconds away, int32_t hourlyBonus) {
    using namespace std::chrono;
    const int64_t wholeHours = duration_cast<hours>(away).count();
    const int64_t wholeMinutes = duration_cast<minutes>(away).count();
    const int32_t cap = std::max(MoneyMath::Multiply(8, hourlyBonus), 0);
    int32_t bonus = 0;
    // The hourly bonus for every whole hour away, however many days they make, up
    // to the cap; under an hour, half of it once more than half an hour has gone.
    if (wholeHours >= 1)
        bonus = MoneyMath::Multiply(static_cast<int32_t>(std::min<int64_t>(wholeHours, 8)), hourlyBonus);
    else if (wholeMinutes > 30) bonus = hourlyBonus / 2;
    return std::clamp(bonus, 0, cap);
}

void Offline::Start() {
    const bool hasTime = engine::SettingsStore::HasKey(StoredTime::kKey);
    engine::Log::Diagnostic(std::string("Offline: \"Time\" stored: ") + (hasTime ? "yes" : "no"));
    if (!upgradable || upgradable->upgradeLevels.empty()) return;
    const UpgradeLevel& level = upgradable->upgradeLevels[0];
    if (level.Level == 0 || !hasTime) return;

    // An unreadable time gives nothing and stays as it is until the next level advance.
    leaveDateTime = StoredTime::Load();
    if (!leaveDateTime) return;
    const StoredTime::Moment now = StoredTime::Now();
    const auto elapsed = now - *leaveDateTime;
    // The stored moment is where paid time ends: a clock put back leaves it
    // where it was, so running the clock forward again pays nothing twice.
    leaveDateTime = StoredTime::StoreNoEarlier(now);

    using namespace std::chrono;
    const auto away = elapsed.count() < 0 ? seconds{0} : elapsed;
    engine::Log::Diagnostic("Offline: hours away " + std::to_string(duration_cast<hours>(away).count()));

    offlineBonus = Bonus(away, level.CurrentValue());
    if (offlineBonus >= 1 && UIInstance::instance) UIInstance::instance->ShowOfflineMessage(offlineBonus);
}
