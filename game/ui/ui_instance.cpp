#include "game/ui/ui_instance.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/scene/camera.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "game/flow/level_manager.h"
#include "game/fx/event_feedback.h"
#include "game/shared/moments.h"
#include "game/ui/money_math.h"
#include "game/ui/offline_panel.h"
#include "game/ui/upgradable_ui.h"

void UIInstance::Awake() {
    if (!instance) {
        instance = this;
    } else {
        // A second wallet in one scene goes at the end of the frame; it still reads the store.
        engine::Destroy(this);
    }
    money = engine::SettingsStore::GetInt(kMoneyKey, 0);
    if (money < 0) {
        // The wallet may go below nothing by charges, so the amount is kept as
        // it is; read at set-up it is most likely an edit, which is worth a line.
        engine::Log::Warning(std::string("Settings store: \"") + kMoneyKey + "\" holds " + std::to_string(money) +
                             ", less than nothing; the wallet starts in debt");
    }
    UpdateMoneyCount();
    for (const engine::Ref<UpgradableUI>& button : _upgradeButtons)
        if (button) button->CheckInteractableAction.Add(this, &UIInstance::CheckInteractable);
}

void UIInstance::Start() {
    if (LevelManager::_numberOfLevel != 0 || !upgrButtons) return;
    // Hidden buttons still show their state, whichever start step runs first.
    for (const engine::Ref<UpgradableUI>& button : _upgradeButtons) {
        if (!button) continue;
        button->UpdateCost();
        button->UpdateUpgradeVisual();
    }
    upgrButtons->SetActive(false);
}

void UIInstance::AddCoint(int32_t count) {
    money = MoneyMath::Add(money, count);
    engine::SettingsStore::SetInt(kMoneyKey, money);
    UpdateMoneyCount();
    if (count > 0) EventFeedback::BumpWallet();
}

void UIInstance::UpdateMoneyCount() {
    const std::string text = std::to_string(money);
    // A count-up still running would end on an older total over this one.
    for (const engine::Ref<engine::Text>& label : _moneyText) {
        if (!label) continue;
        engine::Tween::Kill(label.Get());
        label->SetText(text);
    }
}

void UIInstance::Show(int32_t count) {
    // The labels start from the amount held before the reward...
    UpdateMoneyCount();
    // ...while the wallet holds the total at once: a payment in the next
    // seconds (an offline claim, a zone's coins) adds to it instead of
    // storing the old amount over the reward.
    money = MoneyMath::Add(money, count);
    engine::SettingsStore::SetInt(kMoneyKey, money);
    const std::string text = std::to_string(money);
    for (const engine::Ref<engine::Text>& label : _moneyText)
        if (label) engine::Tween::Text(label.Get(), text, 1.0f, true, engine::ScrambleMode::Numerals);
}

int32_t UIInstance::LevelGettedMoney() const {
    if (!_winLevel || _winLevel->upgradeLevels.empty()) return 0;
    return _winLevel->upgradeLevels[0].CurrentValue();
}

void UIInstance::CheckInteractable() {
    for (const engine::Ref<UpgradableUI>& button : _upgradeButtons)
        if (button) button->CheckInteractable();
}

void UIInstance::Win(float seconds) { StartRoutine(WinRoutine(seconds)); }

void UIInstance::Lose(float seconds) { StartRoutine(LooseRoutine(seconds)); }

bool UIInstance::Decide(RunResult result) {
    if (_result == RunResult::None) _result = result;
    return _result == result;
}

// The result is taken when it is asked for, not when its panel opens.
engine::Routine UIInstance::WinRoutine(float seconds) {
    if (!Decide(RunResult::Won)) co_return;
    co_await engine::Seconds(seconds);
    if (winPanel) winPanel->SetActive(true);
    Moments::Note("win_panel");
    OnResultShown.Invoke();
    Celebrate();
}

engine::Routine UIInstance::LooseRoutine(float seconds) {
    if (!Decide(RunResult::Lost)) co_return;
    co_await engine::Seconds(seconds);
    if (loosePanel) loosePanel->SetActive(true);
    Moments::Note("lose_panel");
    OnResultShown.Invoke();
    if (engine::Camera* cam = engine::Camera::main())
        EventFeedback::Play(FeedbackEvent::LevelLost, cam->transform()->position());
}

void UIInstance::Celebrate() {
    // Confetti thrown up from just below the view, so it rises into the
    // picture and rains down over the panel.
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Transform* t = cam->transform();
    EventFeedback::Play(FeedbackEvent::LevelWon, t->position() + t->forward() * 10.0f - t->up() * 4.0f);
}

void UIInstance::CheckLevel() {
    if (!Decide(RunResult::Won)) return;
    if (choosePanel) choosePanel->SetActive(true);
    Moments::Note("choose_panel");
    OnResultShown.Invoke();
    Celebrate();
}

void UIInstance::DisaleUpgradePanel() {
    if (_upgradePanel) _upgradePanel->SetActive(false);
}

void UIInstance::ShowOfflineMessage(int32_t offlineBonus) {
    if (offlinePanel) offlinePanel->OpenPanel(offlineBonus);
}

bool UIInstance::OfflinePanelOpen() const { return offlinePanel && offlinePanel->gameObject()->activeInHierarchy(); }
