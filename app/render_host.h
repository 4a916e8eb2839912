#pragma once
// RenderHost: the window, its GL device and the scene renderer, wired into a
// GameApp so each of its frames draws. Window mode, screenshot mode and the
// screenshot tests share it.
#include <memory>
#include <string>

#include "engine/render/cpu/image.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/gl/window.h"

class GameApp;

class RenderHost {
public:
    // Opens the window (or an offscreen surface, per SDL_VIDEODRIVER), makes the
    // device and the renderer, sets the Screen's size to the drawable and makes
    // app draw through it. Null with a message in error when there is no display
    // or no GLES 3 driver.
    static std::unique_ptr<RenderHost> Create(GameApp& app, const engine::WindowOptions& options, std::string* error);
    // As Create, for an app not started yet: its Start runs on another thread
    // while the window opens and the GL driver loads (they share nothing), so
    // the first picture waits for the longer of the two instead of both.
    // *startStatus is Start's result; null when either fails (error says why
    // the window failed; a failed Start has said why itself).
    static std::unique_ptr<RenderHost> CreateWhileStarting(GameApp& app, const engine::WindowOptions& options,
                                                           int* startStatus, std::string* error);
    ~RenderHost();
    RenderHost(const RenderHost&) = delete;
    RenderHost& operator=(const RenderHost&) = delete;

    // Follows a new drawable size (the window was resized or moved to another screen).
    void Resize(glm::ivec2 drawable);
    // The frame just drawn, row 0 at the bottom; valid until Present.
    engine::PixelImage ReadPixels() const;
    bool SaveScreenshot(const std::string& path, std::string* error) const;
    void Present();
    // The GL context was lost (a phone reclaiming its GPU): the device and
    // renderer go, and the app draws nothing until RebuildDevice.
    void DropDevice();
    // The context is back with nothing in it: a new device and renderer,
    // whose meshes, textures and programs are made again as they are drawn.
    bool RebuildDevice(std::string* error);

    engine::Window& window() { return *window_; }
    engine::GlDevice& device() { return *device_; }
    engine::SceneRenderer& renderer() { return *renderer_; }

private:
    RenderHost() = default;
    // The window and its device, not yet drawing anything.
    static std::unique_ptr<RenderHost> Open(const engine::WindowOptions& options, std::string* error);
    // The renderer for app's frames, sized to the drawable.
    void Attach(GameApp& app);
    GameApp* app_ = nullptr;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::GlDevice> device_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
};
