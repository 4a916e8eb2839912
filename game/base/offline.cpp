#include "game/base/offline.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "game/ui/money_math.h"
#include "game/ui/ui_instance.h"

int32_t Offline::Bonus(int hoursPart, int minutesPart, int32_t v) {
    int32_t bonus = 0;
    if (hoursPart >= 3) bonus = MoneyMath::Multiply(hoursPart, v);
    else if (hoursPart == 1) bonus = v;
    else if (minutesPart > 30) bonus = v / 2;
    return std::clamp(bonus, 0, std::max(MoneyMath::Multiply(8, v), 0));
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
    leaveDateTime = now;
    StoredTime::Store(now);

    using namespace std::chrono;
    // A time in the future (the clock was put back) pays nothing; it is now rewritten as now.
    const auto away = elapsed.count() < 0 ? seconds{0} : elapsed;
    const int hoursPart = static_cast<int>(duration_cast<hours>(away).count() % 24);
    const int minutesPart = static_cast<int>(duration_cast<minutes>(away).count() % 60);
    engine::Log::Diagnostic("Offline: hours away " + std::to_string(hoursPart));

    offlineBonus = Bonus(hoursPart, minutesPart, level.CurrentValue());
    if (offlineBonus >= 1 && UIInstance::instance) UIInstance::instance->ShowOfflineMessage(offlineBonus);
}
