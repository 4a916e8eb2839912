/*
 * Works out how many screen pixels one canvas unit covers and lays a root canvas's transform over
 * the screen to match. OnEnable and OnDisable keep a registry per world, from which
 * ActiveRootCanvases builds the bottom-first list that layout and drawing walk. Each of the four
 * lifecycle calls also marks the layout dirty, so the next layout pass reconciles the elements
 * again.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/screen.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {
struct Entry {
    Canvas* canvas;
    ObjectId id;
};
// Canvases that are on, kept by the world. A scene torn down without OnDisable
// leaves dead entries, which the id check drops.
struct LiveCanvases {
    std::vector<Entry> entries;
};
std::vector<Entry>& Registry() { return Engine::State<LiveCanvases>().entries; }
}  // namespace

// For a 1080 x 2400 screen and a 1080 x 1920 reference the ratios are 1 and 1.25: Expand gives 1,
// Shrink 1.25, and a match of 0.5 gives the square root of 1.25, about 1.118.
float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    if (mode == ScreenMatchMode::Expand) return std::min(screen.x / reference.x, screen.y / reference.y);
    if (mode == ScreenMatchMode::Shrink) return std::max(screen.x / reference.x, screen.y / reference.y);
    // Blend in log space so that matching halfway between a wide and a tall
    // screen scales both ways alike.
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(match)));
}

float Canvas::scaleFactor() const {
    return ScaleFor(Screen::size(), referenceResolution, matchWidthOrHeight, screenMatchMode);
}

Vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

bool Canvas::IsRootCanvas() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    // Starting at the parent keeps this canvas out of its own search.
    return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

void Canvas::Refresh() {
    if (!gameObject() || !IsRootCanvas()) return;
    Transform* t = transform();
    float s = scaleFactor();
    Vec3 scale(s, s, s);
    Vec3 centre(Screen::size() * 0.5f, 0.0f);
    // Only touch the transform when it moves: setting it invalidates every child's cache.
    if (t->localScale() != scale) t->SetLocalScale(scale);
    if (t->rotation() != Rotations::Identity()) t->SetRotation(Rotations::Identity());
    if (glm::length(t->position() - centre) > 1e-4f) t->SetPosition(centre);
}

void Canvas::Awake() {
    UI::MarkLayoutDirty();
    Refresh();
}

void Canvas::OnDestroy() { UI::MarkLayoutDirty(); }

void Canvas::OnEnable() {
    UI::MarkLayoutDirty();
    auto& r = Registry();
    // Enabling again must not list the canvas twice. The id is compared too, since a dead entry
    // may hold the same address for an earlier object.
    for (const Entry& e : r)
        if (e.canvas == this && e.id == Id()) return;
    r.push_back({this, Id()});
    Refresh();
}

void Canvas::OnDisable() {
    UI::MarkLayoutDirty();
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Entry& e) { return e.canvas == this; }), r.end());
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    auto& r = Registry();
    // Dead entries must go before the loop below, which follows the stored pointers.
    r.erase(std::remove_if(r.begin(), r.end(), [](const Entry& e) { return !Object::IsAlive(e.id); }), r.end());
    std::vector<Canvas*> out;
    // Nested canvases register as well, so they are filtered out here.
    for (const Entry& e : r)
        if (e.canvas->IsActiveAndEnabled() && e.canvas->IsRootCanvas()) out.push_back(e.canvas);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    return out;
}

}  // namespace engine
