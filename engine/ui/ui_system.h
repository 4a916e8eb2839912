#pragma once
// UiSystem: the screen interface's step of the frame. In OnFrameBegin, right
// after input is latched (it latches it itself if the input system has not run
// yet), it lays out the canvases and delivers the frame's presses, drags and
// releases to buttons and joysticks, so a click's handlers have run and a
// joystick's direction is current before any Update of that frame.
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class Component;

class UiSystem final : public EngineSystem {
public:
    // Registers the UI component types and joins the running engine; one per world.
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current() { return Engine::Find<UiSystem>(); }

    void OnFrameBegin() override;
    void OnSceneUnloaded() override { ClearPress(); }
    void OnParentChanged(GameObject* go) override;

    // The handler the pointer is pressing now, or nullptr.
    Component* pressedHandler() const;

private:
    void Press(Vec2 p);
    void Release(Vec2 p);
    void Drag(Vec2 p);
    void ClearPress();

    Component* pressed_ = nullptr;
    ObjectId pressedId_{};
    Vec2 pressPosition_{0.0f};
};

}  // namespace engine
