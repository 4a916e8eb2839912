/*
 * Runs the reward screen from its opening to the end of the level. OnEnable shows the plain bonus,
 * wires the claim button and starts Checker, which keeps turning the pointer's position into an
 * offer. A claim starts two routines side by side: one stops the pointer and pays, the other
 * launches the icons and then ends the level. They meet in the money field, so the claim pays the
 * offer last stored there.
 */
#include "game/ui/money_routine.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/flow/level_manager.h"
#include "game/shared/moments.h"
#include "game/ui/money_math.h"
#include "game/ui/ui_instance.h"

namespace {
int32_t WinBonus() { return UIInstance::instance ? UIInstance::instance->LevelGettedMoney() : 0; }
}  // namespace

int32_t MoneyRoutine::Offer(int32_t base, float pointerX) {
    const float x = std::fabs(pointerX);
    // Both edges fall in the x2 band: for a base of 100, a distance of 235 gives 100, 234 and 76
    // give 200, and 75 gives 500.
    if (x > kTimesTwoUpTo) return base;
    if (x < kTimesFiveBelow) return MoneyMath::Multiply(base, 5);
    return MoneyMath::Multiply(base, 2);
}

void MoneyRoutine::OnEnable() {
    if (back) engine::Tween::Fade(back.Get(), 0.6f, 1.0f).SetDelay(0.3f);
    money = WinBonus();
    ShowMoney();
    if (movingButton) {
        // The action of the last opening goes first; left in place, it would make one press run
        // AddMoney twice.
        movingButton->RemoveCallBack(claimToken_);
        claimToken_ = movingButton->SetCallBack([this] { AddMoney(); });
    }
    StartRoutine(Checker());
}

void MoneyRoutine::ShowMoney() {
    if (moneyText) moneyText->SetText(std::to_string(money));
}

engine::Routine MoneyRoutine::Checker() {
    engine::Ref<engine::RectTransform> pointer;
    if (tweenAnimation) pointer = tweenAnimation->GetComponent<engine::RectTransform>();
    co_await engine::NextFrame();
    while (true) {
        // Without a pointer the offer stays at the plain bonus set in OnEnable.
        if (pointer) {
            money = Offer(WinBonus(), pointer->anchoredPosition().x);
            ShowMoney();
        }
        co_await engine::NextFrame();
    }
}

void MoneyRoutine::AddMoney() {
    Moments::Note("reward_claimed");
    engine::Haptics::Medium();
    StartRoutine(AddMoneyRoutine());
    StartRoutine(ChangeMoneyCount());
}

engine::Routine MoneyRoutine::ChangeMoneyCount() {
    // The pointer stops where it is, so the amount shown stays the amount paid.
    if (tweenAnimation) tweenAnimation->Stop();
    // Show stores the new total at once, so the payment does not wait for the icons.
    if (UIInstance::instance) UIInstance::instance->Show(money);
    co_await engine::NextFrame();
}

engine::Routine MoneyRoutine::AddMoneyRoutine() {
    // Ten bursts of three, 0.1 s apart, take one second; the wait after them matches the
    // one-second flight of the last icons.
    for (int burst = 0; burst < 10; ++burst) {
        co_await engine::Seconds(0.1f);
        for (int i = 0; i < 3; ++i) LaunchIcon();
    }
    co_await engine::Seconds(1.0f);
    LevelManager::ShowAdd();
}

float MoneyRoutine::RandomizeSize() const { return engine::Random::Range(0.4f, 1.5f); }

void MoneyRoutine::LaunchIcon() {
    if (!moneyTemplate || !moveTarget) return;
    engine::Transform* from = swapTarget ? moveTarget->transform() : transform();
    engine::GameObject* icon = engine::Instantiate(*moneyTemplate->gameObject(), from);
    if (!icon) return;
    icon->SetActive(true);
    icon->transform()->SetLocalScale(engine::Vec3(RandomizeSize()));
    if (auto* rect = icon->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(engine::Random::insideUnitCircle() * 120.0f);
    const engine::Vec3 to = swapTarget ? transform()->position() : moveTarget->transform()->position();
    engine::Tween::Move(icon->transform(), to, 1.0f).SetEase(engine::Ease::InSine);
    if (auto* image = icon->GetComponent<engine::Image>())
        engine::Tween::Fade(image, 0.0f, 0.4f).SetDelay(0.7f).SetEase(engine::Ease::InSine);
    // Above the screen that carries this component.
    engine::Transform* parent = transform()->parent();
    if (parent) icon->transform()->SetParent(parent->parent(), true);
}
