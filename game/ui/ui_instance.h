#pragma once
// UIInstance: the one screen-interface object of the game scene. It holds the
// wallet, shows it on every money label, pays and charges, tells what a won
// level pays and switches the result, choose, pre-run and offline panels.
// Other screen elements (boss titles, flying money) hang under its transform.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/core/world_value.h"
#include "engine/ui/text.h"
#include "game/shared/upgradable.h"
// Complete, not declared: making or registering the wallet instantiates its
// references to them.
#include "game/ui/offline_panel.h"
#include "game/ui/upgradable_ui.h"

class UIInstance : public engine::Component {
public:
    // The live wallet object; the next scene's object replaces it.
    static inline engine::WorldRef<UIInstance> instance;

    static constexpr const char* kMoneyKey = "Money";

    int32_t money = 0;
    std::vector<engine::Ref<engine::Text>> _moneyText;
    // Shown when a later layout (not the first) is won.
    engine::Ref<engine::GameObject> choosePanel;
    // The copter upgrade buttons' group; hidden on the first layout.
    engine::Ref<engine::GameObject> upgrButtons;
    std::vector<engine::Ref<UpgradableUI>> _upgradeButtons;
    engine::Ref<engine::GameObject> loosePanel;
    engine::Ref<engine::GameObject> winPanel;
    // The pre-run panel, hidden at the first tap of a run.
    engine::Ref<engine::GameObject> _upgradePanel;
    // The win-bonus zone's record: its first upgrade level sets a level's pay.
    engine::Ref<Upgradable> _winLevel;
    engine::Ref<OfflinePanel> offlinePanel;
    // Raised as a result or choose panel opens: what the run still shows
    // (damage numbers rising) clears off the screen.
    engine::Signal<> OnResultShown;

    template <class V>
    void Fields(V& v) {
        v("_moneyText", _moneyText);
        v("choosePanel", choosePanel);
        v("upgrButtons", upgrButtons);
        v("_upgradeButtons", _upgradeButtons);
        v("loosePanel", loosePanel);
        v("winPanel", winPanel);
        v("_upgradePanel", _upgradePanel);
        v("_winLevel", _winLevel);
        v("offlinePanel", offlinePanel);
    }

    void Awake() override;
    void Start() override;

    // count may be negative (a purchase). The sum holds at the 32-bit limits.
    void AddCoint(int32_t count);
    bool HasMoney(int32_t value) const { return money >= value; }
    void UpdateMoneyCount();
    // The animated pay-out of a won level: held and stored at once, while the
    // labels count up to it over a second.
    void Show(int32_t count);
    int32_t LevelGettedMoney() const;
    void CheckInteractable();

    // How the run has ended. The first result holds: a lost run can no longer
    // be won, nor a won one lost, so one run opens one result panel.
    enum class RunResult { None, Won, Lost };
    RunResult Result() const { return _result; }

    void Win(float seconds);
    void Lose(float seconds);
    engine::Routine WinRoutine(float seconds);
    engine::Routine LooseRoutine(float seconds);
    void CheckLevel();
    // The win's confetti, jingle and buzz, for the win and the choose panel alike.
    void Celebrate();
    void DisaleUpgradePanel();
    void ShowOfflineMessage(int32_t offlineBonus);
    // The offline offer is on the screen, opening, waiting or shrinking away.
    bool OfflinePanelOpen() const;

private:
    // Takes the run's result unless it has one; whether the run ends this way.
    bool Decide(RunResult result);
    RunResult _result = RunResult::None;
};
