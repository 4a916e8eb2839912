#include "engine/input/screen.h"

#include <algorithm>

namespace engine {
namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    uint64_t changes = 0;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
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

void Screen::SetDpi(float dpi) { S().dpi = dpi > 0.0f ? dpi : kDefaultDpi; }

void Screen::Reset() {
    SetSize(kDefaultWidth, kDefaultHeight);
    S().dpi = kDefaultDpi;
}

}  // namespace engine
