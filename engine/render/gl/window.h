#pragma once
// The desktop window with its OpenGL ES 3.0 context, and the event pump that
// turns mouse and touch into one pointer. Screen positions are drawable pixels
// with the origin at the BOTTOM left, like the rest of the engine.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/key.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Copter Squad";
    int width = 540;  // window size in screen points; portrait by default
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    int msaaSamples = 4;  // falls back to none when the driver refuses
};


enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    glm::vec2 position{0.0f};  // drawable pixels, bottom-left origin
    bool touch = false;        // from a finger rather than the mouse
};

struct WindowEvent {
    enum class Type { Pointer, KeyDown, Resize, Quit };
    Type type = Type::Quit;
    PointerEvent pointer;   // Type::Pointer
    Key key = Key::Escape;  // Type::KeyDown
    glm::ivec2 size{0};     // Type::Resize: new drawable size in pixels
};

class Window {
public:
    // Opens the window and makes its context current. Null with a message in
    // error when there is no display or no GLES 3 driver; callers then run
    // headless. SDL_VIDEODRIVER=offscreen gives a context without any display.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains the platform queue; call once per frame before input is sampled.
    std::vector<WindowEvent> PollEvents();
    void SwapBuffers();

    glm::ivec2 DrawableSize() const;  // pixels: what GL renders into
    glm::ivec2 WindowSize() const;    // screen points
    // Pixels at the top (x) and bottom (y) that a notch or system bar may cover; 0 on a desktop.
    glm::ivec2 SafeInsets() const;
    bool IsOffscreen() const { return offscreen_; }
    bool QuitRequested() const { return quitRequested_; }
    // e.g. "OpenGL ES 3.2 Mesa 22.3.6 / llvmpipe"
    const std::string& ContextDescription() const { return description_; }
    void SetTitle(const std::string& title);

private:
    Window() = default;
    glm::vec2 ToPixels(float x, float y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool quitRequested_ = false;
    long long activeFinger_ = -1;  // the finger that is the pointer, -1 when none
    bool fingerDown_ = false;
    std::string description_;
};

}  // namespace engine
