/*
 * Turns the frame's pointer transitions into down, drag, up and click calls on interface
 * components. A press looks up the handler under the point and remembers it with its id; drags and
 * the release then go to that same handler, wherever the pointer has moved. The id is checked
 * before the remembered pointer is used, so a handler destroyed during a press is dropped.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_types.h"

namespace engine {
namespace {
// Only the topmost hit counts: a graphic with no handler on itself or its parents blocks the ones
// beneath it.
Component* TopHandler(Vec2 p) {
    std::vector<RaycastResult> hits = UI::RaycastAll(p);
    return hits.empty() ? nullptr : UI::FindPointerHandler(hits.front().gameObject);
}
PointerHandler* AsHandler(Component* c) { return dynamic_cast<PointerHandler*>(c); }
}  // namespace

UiSystem::UiSystem() {
    RegisterUiTypes();
    Engine& e = Engine::Get();
    e.facilities().Install(this);
    e.AddSystem(this);
}

UiSystem::~UiSystem() {
    if (Engine* e = Engine::Current()) {
        e->RemoveSystem(this);
        e->facilities().Remove(this);
    }
}

Component* UiSystem::pressedHandler() const { return pressed_ && Object::IsAlive(pressedId_) ? pressed_ : nullptr; }

void UiSystem::ClearPress() {
    pressed_ = nullptr;
    pressedId_ = {};
}

void UiSystem::OnFrameBegin() {
    UI::UpdateLayout();
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    input->Latch();
    const InputState& s = input->state();
    // Replayed in order, so a press and release within one frame still make a click. The drag
    // comes after them and therefore reaches a handler pressed in this same frame.
    for (const PointerTransition& t : s.pointerTransitions) {
        if (t.down) Press(t.position);
        else Release(t.position);
    }
    if (s.pointerHeld) Drag(s.pointerPosition);
}

void UiSystem::OnParentChanged(GameObject* go) {
    // An element's rectangle follows its direct parent; a canvas anywhere below
    // may stop or start being a root canvas.
    if (go->GetComponent<RectTransform>()) {
        UI::MarkLayoutDirty();
        return;
    }
    std::vector<const GameObject*> stack{go};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (g->GetComponent<Canvas>()) {
            UI::MarkLayoutDirty();
            return;
        }
        for (const Transform* child : g->transform()->children()) stack.push_back(child->gameObject());
    }
}

void UiSystem::Press(Vec2 p) {
    Component* h = TopHandler(p);
    pressed_ = h;
    pressedId_ = h ? h->Id() : ObjectId{};
    pressPosition_ = p;
    if (h) AsHandler(h)->OnPointerDown({p, p});
}

void UiSystem::Drag(Vec2 p) {
    if (Component* h = pressedHandler(); h && h->IsActiveAndEnabled()) AsHandler(h)->OnPointerDrag({p, pressPosition_});
}

void UiSystem::Release(Vec2 p) {
    // A handler switched off during the press still gets its OnPointerUp, although Drag passes it
    // over.
    Component* h = pressedHandler();
    ObjectId id = pressedId_;
    // Cleared before the handler runs, so pressedHandler() is already nullptr inside OnPointerUp;
    // the local id remains for the check after it.
    ClearPress();
    if (!h) return;
    PointerEventData e{p, pressPosition_};
    AsHandler(h)->OnPointerUp(e);
    // The release handler may have switched things off or destroyed them.
    if (!Object::IsAlive(id)) return;
    // The point is tested again after OnPointerUp, so a pointer that slid off a button before
    // release gives it an up but no click.
    if (TopHandler(p) == h) AsHandler(h)->OnPointerClick(e);
}

}  // namespace engine
