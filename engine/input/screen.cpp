/*
 * Reads and changes the running world's screen state, fetched through S() on each access. The size
 * and inset setters limit their arguments before comparing them with the stored values, so the
 * change counter moves only when something really differs.
 */
#include "engine/input/screen.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {
namespace {
static_assert(ScreenState{}.width == Screen::kDefaultWidth && ScreenState{}.height == Screen::kDefaultHeight);

ScreenState& S() { return Engine::State<ScreenState>(); }
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
uint64_t Screen::changeCount() { return S().changes; }

void Screen::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == S().width && height == S().height) return;
    S().width = width;
    S().height = height;
    ++S().changes;
}

int Screen::safeTop() { return S().safeTop; }
int Screen::safeBottom() { return S().safeBottom; }

void Screen::SetSafeInsets(int top, int bottom) {
    // Half the current height is the most either strip may take, so the two cannot overlap: at
    // 1920 each stops at 960.
    top = std::clamp(top, 0, S().height / 2);
    bottom = std::clamp(bottom, 0, S().height / 2);
    if (top == S().safeTop && bottom == S().safeBottom) return;
    S().safeTop = top;
    S().safeBottom = bottom;
    ++S().changes;
}

void Screen::SetDpi(float dpi) { S().dpi = dpi > 0.0f ? dpi : kDefaultDpi; }

void Screen::Reset() {
    // Size goes first because the insets are limited by the height in force.
    SetSize(kDefaultWidth, kDefaultHeight);
    SetSafeInsets(0, 0);
    S().dpi = kDefaultDpi;
}

}  // namespace engine
