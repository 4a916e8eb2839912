/*
 * Puts the screen's component classes into the engine's type registry under string names, then
 * attaches content rules to some of those names. The two halves meet only through the strings, so
 * a renamed type has to change in both. Field names in the rules likewise repeat the strings a
 * class passes in its Fields method.
 */
#include "game/ui/ui_types.h"

#include "engine/content/content_rules.h"
#include "engine/core/type_registry.h"
#include "game/ui/level_pay_label.h"
#include "game/ui/lose_reason.h"
#include "game/ui/money_routine.h"
#include "game/ui/money_show.h"
#include "game/ui/moving_button.h"
#include "game/ui/offline_panel.h"
#include "game/ui/open_win_panel_button.h"
#include "game/ui/settings_panel.h"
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
    engine::TypeRegistry::RegisterComponent<LoseReason>("LoseReason");
    engine::TypeRegistry::RegisterComponent<SettingsPanel>("SettingsPanel");
    engine::TypeRegistry::RegisterComponent<LevelPayLabel>("LevelPayLabel");

    using engine::ContentRules;
    // Just the two lists are required here; the panels and the other references have no rule of
    // their own.
    ContentRules::For("UIInstance").Required("_moneyText").Required("_upgradeButtons");
    ContentRules::For("LoseReason").Required("reasonText");
    ContentRules::For("SettingsPanel")
        .Required("gear")
        .Required("panel")
        .Required("sound")
        .Required("vibration")
        .Required("reducedMotion");
    // The reward screen's icons are images that fly; the claim is a sliding button.
    ContentRules::For("MoneyRoutine")
        .Required("moveTarget")
        .Required("moneyTemplate")
        .Required("movingButton")
        .TargetHas("moneyTemplate", "Image")
        .TargetHas("movingButton", "Button");
    ContentRules::For("MoneyShow").Required("moveTarget").Required("moneyTemplate").TargetHas("moneyTemplate", "Image");
    // Zero is allowed for _maxLevel and _maxPrice because it means no end and no ceiling. A price
    // starts at 1, since a negative one would add money when Upgrade charges it. The upper bound
    // of 1000000000 fits in int32_t, negated too.
    ContentRules::For("UpgradableUI")
        .Required("_button")
        .Required("_statsData")
        .Range("_maxLevel", 0, 1000)
        .Range("_maxPrice", 0, 1000000000)
        .Range("_prices", 1, 1000000000);
    ContentRules::For("OfflinePanel").Required("claimButton");
}
