#pragma once
// Queries over the screen interface: what lies under a screen point, whether
// the pointer is over it, and the elements in the order they are drawn.
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

class UI {
public:
    // Every graphic under the point that is on and a raycast target, topmost
    // first: higher canvases first, and within a canvas later siblings and
    // children above their parents, as they are drawn.
    static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    // Whether anything of the interface is under the pointer's current position.
    static bool IsPointerOverUIObject();
    // The component that takes a press on go: the first pointer handler that is
    // on, on go or its parents; nullptr when none.
    static Component* FindPointerHandler(GameObject* go);
    // Places canvases over the screen and lets elements follow changes of their
    // parents' rectangles. The UI system runs it each frame; queries run it too.
    // It reconciles only after something that moves rectangles: a new or removed
    // element or canvas, new anchors, pivot or size, a new parent, another
    // screen or canvas size; whatever changes them calls MarkLayoutDirty.
    static void UpdateLayout();
    static void MarkLayoutDirty();
    // The graphics of every root canvas that is on, back to front (a canvas
    // inside one that overrides its sorting drawn by its own order).
    static std::vector<Graphic*> GraphicsInDrawOrder();
};

}  // namespace engine
