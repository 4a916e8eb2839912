#pragma once
// CustomButton: a screen button that restarts the level or goes on to the next.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

enum class TypeOfButton { Restart = 0, Next = 1, Start = 2 };
COPTERS_ENUM(TypeOfButton, "Restart", "Next", "Start");

class CustomButton : public engine::Component {
public:
    engine::Ref<engine::Button> _button;
    TypeOfButton _type = TypeOfButton::Restart;

    template <class V>
    void Fields(V& v) {
        v("_type", _type);
    }

    void Start() override;
    void OnClick();
};
