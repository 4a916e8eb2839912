#pragma once
// MoneyRoutine: the reward offer of the win screen. A pointer slides over a
// multiplier bar (x1 at the ends, x2 in the middle band, x5 in the centre); the
// claim freezes it, pays the amount shown, sprays thirty money icons and ends
// the level two seconds later.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/moving_button.h"

class MoneyRoutine : public engine::Component {
public:
    // The bar's bands, in canvas units from its centre.
    static constexpr float kTimesFiveBelow = 76.0f;
    static constexpr float kTimesTwoUpTo = 234.0f;

    // The other end of the icons' flight.
    engine::Ref<engine::RectTransform> moveTarget;
    // One money icon: an image.
    engine::Ref<engine::RectTransform> moneyTemplate;
    // The claim button.
    engine::Ref<MovingButton> movingButton;
    engine::Ref<engine::Image> back;
    // Moves the bar's pointer sideways; its object is the pointer.
    engine::Ref<engine::TweenAnimation> tweenAnimation;
    int32_t money = 0;
    // false: icons fly from this object to moveTarget; true: the other way.
    bool swapTarget = false;
    engine::Ref<engine::Text> moneyText;

    template <class V>
    void Fields(V& v) {
        v("moveTarget", moveTarget);
        v("moneyTemplate", moneyTemplate);
        v("movingButton", movingButton);
        v("back", back);
        v("tweenAnimation", tweenAnimation);
        v("swapTarget", swapTarget);
        v("moneyText", moneyText);
    }

    // Runs every time the screen opens.
    void OnEnable() override;

    void AddMoney();
    engine::Routine Checker();
    engine::Routine AddMoneyRoutine();
    engine::Routine ChangeMoneyCount();
    float RandomizeSize() const;

    // The offer for a pointer x canvas units from the bar's centre.
    static int32_t Offer(int32_t base, float pointerX);

private:
    // The claim action of the current opening: a screen opened twice still pays once per press.
    engine::SignalToken claimToken_ = 0;
    void LaunchIcon();
    void ShowMoney();
};
