#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
namespace {

// A parent is reconciled before its children, because their rectangles follow its own. Inactive
// objects are walked too, and one without a RectTransform is passed through to its children.
void ReconcileTree(const GameObject* go) {
    for (Transform* child : go->transform()->children()) {
        GameObject* c = child->gameObject();
        if (RectTransform* rt = c->GetComponent<RectTransform>()) rt->Reconcile();
        ReconcileTree(c);
    }
}

// One canvas's graphics and the order it is drawn by among the others.
struct DrawLayer {
    Canvas* canvas;
    int32_t order;
    std::vector<Graphic*> graphics;
};

bool SortsByItself(const GameObject* go) {
    const Canvas* c = go->GetComponent<Canvas>();
    return c && c->overrideSorting && c->IsActiveAndEnabled();
}

// Depth first in draw order: an object before its children, children in order.
// A canvas below that sorts by itself is left for a layer of its own.
void CollectDrawn(const GameObject* go, std::vector<Graphic*>& out, std::vector<Canvas*>& sortedApart, bool top) {
    if (!go->activeInHierarchy()) return;
    if (!top && SortsByItself(go)) {
        sortedApart.push_back(go->GetComponent<Canvas>());
        return;
    }
    for (const auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
    for (Transform* child : go->transform()->children()) CollectDrawn(child->gameObject(), out, sortedApart, false);
}

// Back to front: by sorting order, and on equal order root canvases as they
// sort, each followed by the canvases inside it that sort by themselves.
std::vector<DrawLayer> DrawLayers() {
    std::vector<DrawLayer> layers;
    std::vector<Canvas*> pending = Canvas::ActiveRootCanvases();
    std::reverse(pending.begin(), pending.end());
    std::vector<Canvas*> found;
    while (!pending.empty()) {
        Canvas* c = pending.back();
        pending.pop_back();
        DrawLayer layer{c, c->sortingOrder, {}};
        found.clear();
        CollectDrawn(c->gameObject(), layer.graphics, found, true);
        layers.push_back(std::move(layer));
        pending.insert(pending.end(), found.rbegin(), found.rend());
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const DrawLayer& a, const DrawLayer& b) { return a.order < b.order; });
    return layers;
}

// What the last reconcile was made for, kept by the world.
struct LayoutState {
    // Starts ahead of reconciled, so the first UpdateLayout does a full pass even if nothing was
    // marked.
    uint64_t version = 1;
    uint64_t reconciled = 0;
    struct Laid {
        ObjectId canvas;
        Vec2 size;
    };
    std::vector<Laid> canvases;
};

}  // namespace

void UI::MarkLayoutDirty() { ++Engine::State<LayoutState>().version; }

void UI::UpdateLayout() {
    LayoutState& s = Engine::State<LayoutState>();
    const std::vector<Canvas*> canvases = Canvas::ActiveRootCanvases();
    // The count test also guards the indexing below: when the counts differ, changed is already
    // true and s.canvases[i] is not read.
    bool changed = s.reconciled != s.version || canvases.size() != s.canvases.size();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        c->Refresh();
        const Vec2 size = c->size();
        if (!changed && (s.canvases[i].canvas != c->Id() || s.canvases[i].size != size)) changed = true;
    }
    if (!changed) return;
    // Taken before the walk, so a mark made during it is kept: with version 5, reconciled becomes
    // 5, a mark raises version to 6, and the next call lays out again.
    s.reconciled = s.version;
    s.canvases.clear();
    for (Canvas* c : canvases) {
        s.canvases.push_back({c->Id(), c->size()});
        ReconcileTree(c->gameObject());
    }
}

std::vector<Graphic*> UI::GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (const DrawLayer& layer : DrawLayers()) out.insert(out.end(), layer.graphics.begin(), layer.graphics.end());
    return out;
}

std::vector<RaycastResult> UI::RaycastAll(Vec2 p) {
    UpdateLayout();
    std::vector<RaycastResult> hits;
    for (const DrawLayer& layer : DrawLayers())
        for (Graphic* g : layer.graphics)
            if (g->raycastTarget && g->rectTransform() && g->rectTransform()->ContainsScreenPoint(p))
                hits.push_back({g->gameObject(), g, layer.canvas});
    // Collected back to front; the caller wants the top first.
    return {hits.rbegin(), hits.rend()};
}

bool UI::IsPointerOverUIObject() { return !RaycastAll(Input::pointerPosition()).empty(); }

Component* UI::FindPointerHandler(GameObject* go) {
    // A handler that is switched off does not end the climb; the press passes on to the next one
    // above it. A null go gives nullptr.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

}  // namespace engine
