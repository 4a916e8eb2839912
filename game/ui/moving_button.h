#pragma once
// MovingButton: slides a screen button in from off-screen and out again, and
// wires a one-press callback to it.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"

enum class MovingDirection { Right = 0, Left = 1, Up = 2, Down = 3 };
COPTERS_ENUM(MovingDirection, "Right", "Left", "Up", "Down");

class MovingButton : public engine::Component {
public:
    // The designed local position, taken at set-up.
    engine::Vec3 startPos{0, 0, 0};
    bool needShow = false;
    // The side the button hides toward.
    MovingDirection movingDirection = MovingDirection::Right;
    // The local position off-screen.
    engine::Vec3 hidePos{0, 0, 0};

    template <class V>
    void Fields(V& v) {
        v("needShow", needShow);
        v("movingDirection", movingDirection);
    }

    void Start() override;

    void Show(float time, float delay, engine::Ease ease);
    void Hide(float time, float delay, engine::Ease ease);
    // A press runs addMoney and then makes the button unpressable. Each call
    // adds another action; the token removes it again (RemoveCallBack).
    engine::SignalToken SetCallBack(std::function<void()> addMoney);
    void RemoveCallBack(engine::SignalToken token);
    void Iter();

    // In the parent's local units: 700 downward, 400 toward the other sides.
    static engine::Vec3 HideOffset(MovingDirection direction);

private:
    engine::Button* button();
    engine::Ref<engine::Button> button_;
};
