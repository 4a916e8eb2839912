/*
 * Grows the panel in, brings up the claim button after three seconds and shrinks the panel away
 * once claimed. The token links an opening to its payment: OpenPanel replaces the action, and
 * Claim removes it before paying.
 */
#include "game/ui/offline_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/shared/moments.h"
#include "game/ui/ui_instance.h"

void OfflinePanel::OpenPanel(int32_t count) {
    Moments::Note("offline_panel");
    gameObject()->SetActive(true);
    engine::Tween::Scale(transform(), 1.0f, 0.66f).SetEase(engine::Ease::OutBack);
    if (bonusText) bonusText->SetText(std::to_string(count));
    if (!claimButton) return;
    engine::Tween::Scale(claimButton->transform(), 1.0f, 0.66f).SetEase(engine::Ease::OutBack).SetDelay(3.0f);
    // Opening again with another amount drops the earlier action, so a press pays the latest count
    // alone.
    claimButton->onClick.Remove(claimToken_);
    claimButton->interactable = true;
    claimToken_ = claimButton->onClick.Add([this, count] { Claim(count); }, this);
}

void OfflinePanel::Claim(int32_t count) {
    if (claimButton) {
        claimButton->onClick.Remove(claimToken_);
        claimButton->interactable = false;
    }
    claimToken_ = 0;
    if (UIInstance::instance) UIInstance::instance->AddCoint(count);
    Disable();
}

void OfflinePanel::Disable() {
    // Switching off waits for the shrink to finish; the scale left at zero is where the next
    // opening grows from.
    engine::Tween::Scale(transform(), 0.0f, 0.66f).SetEase(engine::Ease::InBack).OnComplete([this] {
        gameObject()->SetActive(false);
    });
}
