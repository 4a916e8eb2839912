#pragma once
// OfflinePanel: offers the money earned while the game was away; a claim pays
// it into the wallet and the panel shrinks away.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class OfflinePanel : public engine::Component {
public:
    engine::Ref<engine::Text> bonusText;
    engine::Ref<engine::Button> claimButton;

    template <class V>
    void Fields(V& v) {
        v("bonusText", bonusText);
        v("claimButton", claimButton);
    }

    void OpenPanel(int32_t count);
    void Claim(int32_t count);
    void Disable();

private:
    // The claim pays once per opening: a second press during the shrink would pay again.
    engine::SignalToken claimToken_ = 0;
};
