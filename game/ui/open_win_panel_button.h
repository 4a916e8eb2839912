#pragma once
// OpenWinPanelButton: the choose panel's "CLAIM" (and later the base's "NEXT"):
// a click puts the win panel with its reward screen in place of the panel the
// button stands on.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

class OpenWinPanelButton : public engine::Component {
public:
    engine::Ref<engine::Button> _button;

    void Start() override;
    void OnClick();
};
