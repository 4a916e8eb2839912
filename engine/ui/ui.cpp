#include "engine/ui/ui.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
namespace {

void ReconcileTree(const GameObject* go) {
    for (Transform* child : go->transform()->children()) {
        GameObject* c = child->gameObject();
        if (RectTransform* rt = c->GetComponent<RectTransform>()) rt->Reconcile();
        ReconcileTree(c);
    }
}

// Depth first in draw order: an object before its children, children in order.
void CollectDrawn(const GameObject* go, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
    for (Transform* child : go->transform()->children()) CollectDrawn(child->gameObject(), out);
}

}  // namespace

void UI::UpdateLayout() {
    for (Canvas* c : Canvas::ActiveRootCanvases()) {
        c->Refresh();
        ReconcileTree(c->gameObject());
    }
}

std::vector<Graphic*> UI::GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (Canvas* c : Canvas::ActiveRootCanvases()) CollectDrawn(c->gameObject(), out);
    return out;
}

std::vector<RaycastResult> UI::RaycastAll(Vec2 p) {
    UpdateLayout();
    std::vector<RaycastResult> hits;
    std::vector<Graphic*> drawn;
    for (Canvas* c : Canvas::ActiveRootCanvases()) {
        drawn.clear();
        CollectDrawn(c->gameObject(), drawn);
        for (Graphic* g : drawn)
            if (g->raycastTarget && g->rectTransform() && g->rectTransform()->ContainsScreenPoint(p))
                hits.push_back({g->gameObject(), g, c});
    }
    // Collected back to front; the caller wants the top first.
    return {hits.rbegin(), hits.rend()};
}

bool UI::IsPointerOverUIObject() { return !RaycastAll(Input::pointerPosition()).empty(); }

Component* UI::FindPointerHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

}  // namespace engine
