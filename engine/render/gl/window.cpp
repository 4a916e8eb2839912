/*
 * Opens an SDL window with an OpenGL ES 3.0 context and turns SDL's event queue into WindowEvents.
 * Create starts the video subsystem, makes the window and its context as a pair, then reads the
 * driver's description from the current context. PollEvents drains the queue, taking key codes
 * through TranslateKey and mouse positions through ToPixels, so positions leave in drawable pixels
 * counted from the bottom left. The left mouse button and one finger yield the same pointer
 * events, told apart by the touch flag. The followed finger and the quit request live in the
 * window, as both outlast a single poll.
 */
#include "engine/render/gl/window.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/quiet_standard_error.h"
#include "engine/render/gl/gl_api.h"

namespace engine {

namespace {

// Writes out only when it returns true; PollEvents drops the keys that are not listed here.
bool TranslateKey(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_r: out = Key::R; return true;
        case SDLK_F11: out = Key::F11; return true;
        case SDLK_F12: out = Key::F12; return true;
        case SDLK_F5: out = Key::F5; return true;
        case SDLK_ESCAPE: out = Key::Escape; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_RETURN: out = Key::Return; return true;
        case SDLK_UP: out = Key::UpArrow; return true;
        case SDLK_DOWN: out = Key::DownArrow; return true;
        case SDLK_LEFT: out = Key::LeftArrow; return true;
        case SDLK_RIGHT: out = Key::RightArrow; return true;
        default: return false;
    }
}

// SDL keeps these attributes globally and reads them when a window is created, so this has to run
// before each SDL_CreateWindow. The reset clears what a former attempt left behind. With samples
// at 0 both multisample settings go to 0.
void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

// Writes error only on failure, and only if the caller passed one.
std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        return nullptr;
    };
    // Touch and mouse each report once; the pointer merges them itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    int up = 0;
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        // One driver named: nothing is probed. Standard error stays open, as
        // the game may be starting beside the window (RenderHost) and saying why it cannot.
        up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    } else {
        // Drivers probed and refused print lines of their own; the failure says why in one.
        QuietStandardError quiet;
        up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (up != 0)
        return fail(std::string("no video device (set SDL_VIDEODRIVER=offscreen to render without a display): ") +
                    SDL_GetError());

    std::unique_ptr<Window> w(new Window());
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name may be null, hence the test before strcmp. The flag also turns multisampling
    // off below.
    w->offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    std::string lastError;
    // With msaaSamples at 4 this tries 4, then 0. Offscreen the list is {0, 0}, and the check at
    // the end of the body stops it after one attempt.
    for (int samples : {w->offscreen_ ? 0 : options.msaaSamples, 0}) {
        SetContextAttributes(samples);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (w->window_) {
            w->context_ = SDL_GL_CreateContext(w->window_);
            if (w->context_) break;
            // Read before SDL_DestroyWindow, which could replace the message with one of its own.
            lastError = SDL_GetError();
            SDL_DestroyWindow(w->window_);
            // Cleared so that the destructor cannot destroy the same window twice if no later
            // attempt succeeds.
            w->window_ = nullptr;
        } else {
            lastError = SDL_GetError();
        }
        if (samples == 0) break;
    }
    if (!w->context_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("cannot create an OpenGL ES 3.0 context (driver '" + std::string(driver ? driver : "none") +
                    "'): " + lastError);
    }
    // The swap interval and glGetString both act on the current context, so this comes before
    // them.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->description_ = std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
    return w;
}

// The context goes while its window still exists, and the subsystems last, once neither needs
// them.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::SafeInsets() const { return glm::ivec2(0); }

glm::ivec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

// With a 540x960 window on a 1080x1920 drawable both scales are 2, so the mouse at (100, 200)
// becomes (200, 1920 - 400) = (200, 1520). A window side of 0 gives a scale of 1 instead of a
// division by zero.
glm::vec2 Window::ToPixels(float x, float y) const {
    // Mouse coordinates are screen points from the top left; high-DPI drawables are larger.
    const glm::ivec2 win = WindowSize();
    const glm::ivec2 px = DrawableSize();
    const float sx = win.x > 0 ? static_cast<float>(px.x) / static_cast<float>(win.x) : 1.0f;
    const float sy = win.y > 0 ? static_cast<float>(px.y) / static_cast<float>(win.y) : 1.0f;
    return {x * sx, static_cast<float>(px.y) - y * sy};
}

std::vector<WindowEvent> Window::PollEvents() {
    std::vector<WindowEvent> out;
    SDL_Event e;
    auto pointer = [&](PointerPhase phase, glm::vec2 pos, bool touch) {
        WindowEvent ev;
        ev.type = WindowEvent::Type::Pointer;
        ev.pointer = {phase, pos, touch};
        out.push_back(ev);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: {
                // Nothing here clears this, so QuitRequested still answers true after the Quit
                // event has been consumed.
                quitRequested_ = true;
                WindowEvent ev;
                ev.type = WindowEvent::Type::Quit;
                out.push_back(ev);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    WindowEvent ev;
                    ev.type = WindowEvent::Type::Resize;
                    // SDL's event carries the size in screen points; the drawable is asked for its
                    // pixels instead.
                    ev.size = DrawableSize();
                    out.push_back(ev);
                }
                break;
            case SDL_KEYDOWN: {
                Key key;
                // A held key reports once, as repeats are dropped. The key variable has no value
                // until TranslateKey returns true, so it is read only inside this branch.
                if (!e.key.repeat && TranslateKey(e.key.keysym.sym, key)) {
                    WindowEvent ev;
                    ev.type = WindowEvent::Type::KeyDown;
                    ev.key = key;
                    out.push_back(ev);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL makes up from a touch are dropped, or a tap would count
                // twice; so are the other buttons.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                        ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), false);
                break;
            case SDL_MOUSEMOTION:
                // Motion is passed on whether or not a button is held, so a Move can arrive
                // without a Down before it.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer(PointerPhase::Move, ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                        false);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One finger is the pointer: the first down, until it lifts.
                const auto id = static_cast<long long>(e.tfinger.fingerId);
                // Whether a finger is followed is told by fingerDown_, not by the id, which keeps
                // its old value after a lift. If finger A goes down, then B, B is ignored; when A
                // lifts, B's moves still yield nothing, and only a new touch starts the pointer
                // again.
                if (e.type == SDL_FINGERDOWN) {
                    if (fingerDown_) break;
                    fingerDown_ = true;
                    activeFinger_ = id;
                } else if (!fingerDown_ || id != activeFinger_) {
                    break;
                }
                const glm::ivec2 px = DrawableSize();
                // SDL gives finger positions as fractions of the window from the top left, so they
                // scale by the drawable directly, without ToPixels. On a height of 1920, y = 0.25
                // becomes 0.75 * 1920 = 1440.
                glm::vec2 pos{e.tfinger.x * static_cast<float>(px.x), (1.0f - e.tfinger.y) * static_cast<float>(px.y)};
                PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                     : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
                if (phase == PointerPhase::Up) fingerDown_ = false;
                pointer(phase, pos, true);
                break;
            }
            default: break;
        }
    }
    return out;
}

}  // namespace engine
