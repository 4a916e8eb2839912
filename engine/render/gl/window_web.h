#pragma once
// What only the browser's window does: a shared run's replay draws at the
// sizes the run had (the layout and every position depend on them) and
// takes no touches or keys of its own; a slow device draws at a lower
// resolution.
#include <glm/glm.hpp>

namespace engine {

// From now on: a drawable of drawable pixels, points for the window's size in
// points, whatever the canvas's box; pointer and key events are dropped.
void FixWebWindowForReplay(glm::ivec2 drawable, glm::vec2 points);

// Draws at scale times the screen's pixel ratio (a slow device draws fewer
// pixels rather than drop frames); 1 is full sharpness. Takes effect at the
// next PollEvents, as a resize.
void SetWebDrawingScale(float scale);
float WebDrawingScale();
// The screen's own pixel ratio (device pixels per CSS pixel).
float WebPixelRatio();

}  // namespace engine
