// The window in a browser: the page's canvas (#canvas) with a WebGL 2
// context, fed by the page's touch, mouse and key events through
// <emscripten/html5.h>. The canvas fills the page; its drawable is its CSS
// size times the device pixel ratio, so high-density screens draw sharp.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/window.h"
#include "engine/render/gl/window_web.h"

// The page's safe-area insets in CSS pixels (top for 0, bottom for 1): a
// hidden probe padded by env(), as only CSS can read them.
// The JavaScript inside EM_JS is not C++: clang-format would break it.
// clang-format off
EM_JS(double, copters_safe_inset_css, (int bottom), {
    var d = document.getElementById('copters-safe-probe');
    if (!d) {
        d = document.createElement('div');
        d.id = 'copters-safe-probe';
        d.style.cssText = 'position:fixed;top:0;left:0;visibility:hidden;pointer-events:none;' +
                          'padding-top:env(safe-area-inset-top);padding-bottom:env(safe-area-inset-bottom)';
        document.body.appendChild(d);
    }
    var cs = getComputedStyle(d);
    var v = parseFloat(bottom ? cs.paddingBottom : cs.paddingTop);
    return isFinite(v) ? v : 0;
});
// clang-format on

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

// One page has one canvas; the browser calls back between frames, and the
// events wait here until the next PollEvents.
struct Page {
    std::vector<WindowEvent> pending;
    glm::ivec2 drawable{1, 1};
    glm::vec2 css{1.0f, 1.0f};
    long touchId = -1;  // the finger that is the pointer, -1 when none
    bool mouseDown = false;
    bool resized = false;
    bool fixed = false;  // a replay's sizes; no input
    float scale = 1.0f;  // of the pixel ratio
};

Page& P() {
    static Page page;
    return page;
}

// 1 when the canvas's box or the pixel ratio may have changed since asked
// last: a resize observer marks the box, and the ratio is compared (some
// browsers change it, zooming or on another screen, without a resize event).
// Asking the box itself every frame would make the browser lay the page out.
// clang-format off
EM_JS(int, copters_canvas_changed, (), {
    var c = Module.canvas;
    if (!c) return 1;
    if (!Module.coptersCanvasWatch) {
        Module.coptersCanvasWatch = {dirty: true, ratio: 0};
        if (window.ResizeObserver) new ResizeObserver(function() { Module.coptersCanvasWatch.dirty = true; }).observe(c);
        else Module.coptersCanvasWatch.always = true;
    }
    var w = Module.coptersCanvasWatch;
    var changed = w.dirty || w.always || w.ratio !== window.devicePixelRatio;
    w.dirty = false;
    w.ratio = window.devicePixelRatio;
    return changed ? 1 : 0;
});
// clang-format on

// Sizes the canvas's backing store to its CSS box times the pixel ratio.
void FitCanvas() {
    Page& p = P();
    if (p.fixed) return;
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (w < 1 || h < 1) return;
    const double ratio = emscripten_get_device_pixel_ratio() * static_cast<double>(p.scale);
    const glm::ivec2 px{static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio))};
    p.css = {static_cast<float>(w), static_cast<float>(h)};
    if (px == p.drawable) return;
    p.drawable = px;
    emscripten_set_canvas_element_size(kCanvas, px.x, px.y);
    p.resized = true;
}

// CSS pixels from the canvas's top left -> drawable pixels from the bottom left.
glm::vec2 ToDrawable(double x, double y) {
    const Page& p = P();
    const float sx = static_cast<float>(p.drawable.x) / p.css.x;
    const float sy = static_cast<float>(p.drawable.y) / p.css.y;
    return {static_cast<float>(x) * sx, static_cast<float>(p.drawable.y) - static_cast<float>(y) * sy};
}

void PushPointer(PointerPhase phase, glm::vec2 pos, bool touch) {
    WindowEvent ev;
    ev.type = WindowEvent::Type::Pointer;
    ev.pointer = {phase, pos, touch};
    P().pending.push_back(ev);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    Page& p = P();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 pos = ToDrawable(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // One finger is the pointer: the first down, until it lifts; others are ignored.
            if (p.touchId >= 0) continue;
            p.touchId = t.identifier;
            PushPointer(PointerPhase::Down, pos, true);
        } else if (t.identifier == p.touchId) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                PushPointer(PointerPhase::Move, pos, true);
            } else {
                PushPointer(PointerPhase::Up, pos, true);
                p.touchId = -1;
            }
        }
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    Page& p = P();
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    // Positions relative to the canvas even when the drag leaves it.
    const glm::vec2 pos = ToDrawable(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            p.mouseDown = true;
            PushPointer(PointerPhase::Down, pos, false);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!p.mouseDown) return EM_FALSE;
            p.mouseDown = false;
            PushPointer(PointerPhase::Up, pos, false);
            return EM_TRUE;
        default: PushPointer(PointerPhase::Move, pos, false); return EM_FALSE;
    }
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->repeat) return EM_FALSE;
    std::string name = e->key;
    if (name == " ") name = "Space";
    if (name == "ArrowUp" || name == "ArrowDown" || name == "ArrowLeft" || name == "ArrowRight") name = name.substr(5);
    const std::optional<Key> key = KeyFromName(name);
    // Only the keys the game uses; the rest stay the browser's (F5, typing).
    if (!key || (*key != Key::R && *key != Key::F11 && *key != Key::F12)) return EM_FALSE;
    WindowEvent ev;
    ev.type = WindowEvent::Type::KeyDown;
    ev.key = *key;
    P().pending.push_back(ev);
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    FitCanvas();
    return EM_FALSE;
}

}  // namespace

void FixWebWindowForReplay(glm::ivec2 drawable, glm::vec2 points) {
    Page& p = P();
    p.fixed = true;
    p.css = points;
    if (drawable != p.drawable) {
        p.drawable = drawable;
        emscripten_set_canvas_element_size(kCanvas, drawable.x, drawable.y);
        p.resized = true;
    }
}

void SetWebDrawingScale(float scale) {
    P().scale = scale;
    FitCanvas();
}

float WebDrawingScale() { return P().scale; }

float WebPixelRatio() { return static_cast<float>(emscripten_get_device_pixel_ratio()); }

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = options.msaaSamples > 0 ? EM_TRUE : EM_FALSE;
    // Read back by the page's test and screenshots after the frame is shown.
    attrs.preserveDrawingBuffer = EM_TRUE;
    // The canvas takes its size first: the context's buffers are then made
    // once, at that size, instead of at the canvas's default and again.
    FitCanvas();
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    if (ctx <= 0) {
        if (error) *error = "this browser has no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(ctx);

    std::unique_ptr<Window> w(new Window());
    w->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(ctx));
    P().resized = false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->description_ = std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    // Moves and the release count anywhere on the page, so a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
    return w;
}

Window::~Window() {
    if (context_)
        emscripten_webgl_destroy_context(
            static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
}

std::vector<WindowEvent> Window::PollEvents() {
    Page& p = P();
    if (copters_canvas_changed()) FitCanvas();
    std::vector<WindowEvent> out;
    if (p.resized) {
        p.resized = false;
        WindowEvent ev;
        ev.type = WindowEvent::Type::Resize;
        ev.size = p.drawable;
        out.push_back(ev);
    }
    if (!p.fixed) out.insert(out.end(), p.pending.begin(), p.pending.end());
    p.pending.clear();
    return out;
}

// The browser shows the frame when the frame callback returns.
void Window::SwapBuffers() {}

glm::ivec2 Window::DrawableSize() const { return P().drawable; }

glm::ivec2 Window::WindowSize() const { return glm::ivec2(glm::round(P().css)); }

glm::ivec2 Window::SafeInsets() const {
    const Page& p = P();
    if (p.css.y <= 0.0f) return glm::ivec2(0);
    const float ratio = static_cast<float>(p.drawable.y) / p.css.y;
    return glm::ivec2(static_cast<int>(std::lround(copters_safe_inset_css(0) * static_cast<double>(ratio))),
                      static_cast<int>(std::lround(copters_safe_inset_css(1) * static_cast<double>(ratio))));
}

void Window::SetTitle(const std::string& title) { emscripten_set_window_title(title.c_str()); }

glm::vec2 Window::ToPixels(float x, float y) const {
    return ToDrawable(static_cast<double>(x), static_cast<double>(y));
}

}  // namespace engine
