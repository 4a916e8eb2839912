/*
 * Turns the surviving squad into one walking carrier. StartMoving sorts the copters, sends them to
 * the landing point, sums their value and starts Check, which waits for a time set by their number
 * and then sets up the carrier there. With no copters or no landing point, or if the kept copter
 * or the point is lost during the wait, the win panel opens instead.
 */
#include "game/base/meta_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "game/base/upgradable_player.h"
#include "game/shared/moments.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/stack_visual_ui.h"
#include "game/ui/money_math.h"
#include "game/ui/ui_instance.h"

using engine::Vec3;

void MetaController::OpenWinPanel() {
    if (UIInstance* ui = UIInstance::instance.Get()) {
        if (ui->choosePanel) ui->choosePanel->SetActive(false);
        if (ui->winPanel) ui->winPanel->SetActive(true);
    }
}

void MetaController::Start() {
    _copters.clear();
    startPoint = engine::FindObjectOfType<UpgradeStartPoint>();
}

// Later calls return at once, even when the first one ended at the win panel.
void MetaController::StartMoving() {
    if (started_) return;
    started_ = true;
    CopterStacking* squad = copterStacking ? copterStacking->GetComponentInChildren<CopterStacking>() : nullptr;
    _copters.clear();
    if (squad) {
        std::vector<engine::Ref<Copter>>& list = squad->GetAllCopters();
        // Copters that died since the list was collected have nothing to bring.
        std::erase_if(list, [](const engine::Ref<Copter>& c) { return !c || c->Dying(); });
        // Sorts the squad's own list, through the reference. Dead entries had to go first, since
        // the comparison dereferences both sides; equal ranks keep their order.
        std::stable_sort(list.begin(), list.end(), [](const engine::Ref<Copter>& a, const engine::Ref<Copter>& b) {
            return a->Rank() > b->Rank();
        });
        _copters = list;
    }
    count = static_cast<int32_t>(_copters.size());

    if (_copters.empty() || !startPoint) {
        // Nobody to land: the base has nothing to pay with, so the run goes on to its reward.
        OpenWinPanel();
        return;
    }

    engine::Transform* landing = startPoint->transform();
    Copter* kept = _copters[0].Get();
    int32_t s = 0;
    for (size_t i = 0; i < _copters.size(); ++i) {
        Copter* c = _copters[i].Get();
        s = MoneyMath::Add(s, MoneyMath::Clamp(StackVisualUI::ValueOfRank(c->Rank())));
        if (i == 0) {
            c->MoveToMergePoint(landing, 0.0f, false);
            continue;
        }
        // The target is absolute and uses the sum so far, the kept copter included: values of 8, 4
        // and 2 give scales of 1.12, then 1.14. It is paused here so that it doesn't run before
        // the flight it is handed to.
        engine::Tween grow = engine::Tween::Scale(kept->transform(), 1.0f + 0.01f * static_cast<float>(s), 0.1f);
        grow.Pause();
        c->MoveToMergePoint(landing, 0.3f * static_cast<float>(i), true, grow);
    }

    if (squad) engine::Destroy(squad->gameObject(), 0.0f);
    if (_cam) _cam->EnableSecondCam();
    StartRoutine(Check(s));
}

// Needs a live _copters[0] and startPoint, as both are used before the wait. The local references
// are tested again after it, since either object may be destroyed meanwhile.
engine::Routine MetaController::Check(int32_t summ) {
    engine::Ref<Copter> kept = _copters[0];
    engine::Ref<UpgradeStartPoint> landing = startPoint;
    kept->transform()->SetParent(landing->transform(), true);
    // Three copters wait 3 * 0.33 + 1 = 1.99 s, while the last one's flight is delayed by 0.6 s.
    co_await engine::Seconds(HandOverDelay(count));
    if (!kept || !landing) {
        // The body is gone before it could take over: no carrier, so on to the reward.
        OpenWinPanel();
        co_return;
    }

    auto* carrier = landing->gameObject()->AddComponent<UpgradablePlayer>();
    if (variableJoystick) variableJoystick->gameObject()->SetActive(true);
    StackVisualUI* label = nullptr;
    if (_visual) {
        engine::GameObject* copy = engine::Instantiate(*_visual->gameObject(), kept->transform());
        copy->transform()->SetPositionAndRotation(kept->transform()->position() + Vec3(0, 1, 0),
                                                  engine::Quat(1, 0, 0, 0));
        copy->SetActive(true);
        label = copy->GetComponent<StackVisualUI>();
    }
    // The kept copter's transform is still needed after this: the label hangs on it and the
    // carrier receives it.
    kept->DestroyVisual();
    carrier->SetupCharacter(variableJoystick.Get(), summ, kept->transform(), label, psl.Get());
    carrier->StartPlayerMove();
    Moments::Note("carrier_walks");
    if (col) col->SetActive(true);
}
