#include "game/ui/ui_types.h"

#include "engine/core/type_registry.h"
#include "game/ui/money_routine.h"
#include "game/ui/money_show.h"
#include "game/ui/moving_button.h"
#include "game/ui/offline_panel.h"
#include "game/ui/open_win_panel_button.h"
#include "game/ui/ui_instance.h"
#include "game/ui/upgradable_ui.h"

void RegisterUiGameTypes() {
    engine::TypeRegistry::RegisterComponent<UIInstance>("UIInstance");
    engine::TypeRegistry::RegisterComponent<OfflinePanel>("OfflinePanel");
    engine::TypeRegistry::RegisterComponent<MoneyRoutine>("MoneyRoutine");
    engine::TypeRegistry::RegisterComponent<MoneyShow>("MoneyShow");
    engine::TypeRegistry::RegisterComponent<MovingButton>("MovingButton");
    engine::TypeRegistry::RegisterComponent<UpgradableUI>("UpgradableUI");
    engine::TypeRegistry::RegisterComponent<OpenWinPanelButton>("OpenWinPanelButton");
}
