#pragma once
// The screen the game draws to: size in pixels (portrait 1080 x 1920 until the
// window or the device says otherwise) and its density. The state belongs to
// the running world, so every world starts on the default screen.
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

// What the screen is; the world holds one.
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 96.0f;
    // Pixels along the top and bottom edges that notches and system bars may cover.
    int safeTop = 0;
    int safeBottom = 0;
    uint64_t changes = 0;
};

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 96.0f;

    static int width();
    static int height();
    static Vec2 size() { return Vec2(static_cast<float>(width()), static_cast<float>(height())); }
    // Dots per inch; what the platform reports, kDefaultDpi when it says nothing.
    static float dpi();

    // Sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // The strips at the top and bottom that the platform says may be covered (pixels, 0 on a desktop).
    static int safeTop();
    static int safeBottom();
    static void SetSafeInsets(int top, int bottom);
    // Back to 1080 x 1920 at the default density.
    static void Reset();
    // Grows on every change of size, so layouts can tell they are stale.
    static uint64_t changeCount();
};

}  // namespace engine
