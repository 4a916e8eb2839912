/*
 * Opens a window, a GL device and a scene renderer in that order, and hands the renderer to a
 * GameApp as its render backend. Open does the first two steps without touching the app, which
 * lets CreateWhileStarting run it beside Start; Attach does the rest. Teardown goes the other way:
 * the app lets go of the renderer before it is destroyed, then the device goes, then the window.
 */
#include "app/render_host.h"

#include <future>

#include "app/game_app.h"
#include "engine/input/screen.h"
#include "engine/render/scene/render_system.h"

using namespace engine;

std::unique_ptr<RenderHost> RenderHost::Open(const WindowOptions& options, std::string* error) {
    std::unique_ptr<RenderHost> h(new RenderHost());
    h->window_ = Window::Create(options, error);
    if (!h->window_) return nullptr;
    h->device_ = GlDevice::Create(error);
    if (!h->device_) return nullptr;
    return h;
}

void RenderHost::Attach(GameApp& app) {
    app_ = &app;
    renderer_ = std::make_unique<SceneRenderer>(*device_, app.font());
    // Resize does nothing without a renderer, so it follows the line above; the app gets its
    // backend only once the Screen and viewport are set.
    Resize(window_->DrawableSize());
    app.SetRenderBackend(renderer_.get());
}

std::unique_ptr<RenderHost> RenderHost::Create(GameApp& app, const WindowOptions& options, std::string* error) {
    std::unique_ptr<RenderHost> h = Open(options, error);
    if (h) h->Attach(app);
    return h;
}

std::unique_ptr<RenderHost> RenderHost::CreateWhileStarting(GameApp& app, const WindowOptions& options,
                                                            int* startStatus, std::string* error) {
    std::future<int> started = std::async(std::launch::async, [&app] { return app.Start(); });
    std::unique_ptr<RenderHost> h = Open(options, error);
    *startStatus = started.get();
    // Start has finished by now even if Open failed, so nothing still uses app. Without Attach
    // app_ stays null, and destroying h leaves the app's backend alone.
    if (!h || *startStatus != 0) return nullptr;
    h->Attach(app);
    return h;
}

RenderHost::~RenderHost() {
    if (app_ && renderer_) app_->SetRenderBackend(nullptr);
    renderer_.reset();
    device_.reset();
    window_.reset();
}

void RenderHost::DropDevice() {
    if (app_) app_->SetRenderBackend(nullptr);
    renderer_.reset();
    device_.reset();
}

bool RenderHost::RebuildDevice(std::string* error) {
    // Clears what is left of the old device; after a failed rebuild the window remains and the app
    // has no backend.
    DropDevice();
    device_ = GlDevice::Create(error);
    if (!device_) return false;
    renderer_ = std::make_unique<SceneRenderer>(*device_, app_->font());
    Resize(window_->DrawableSize());
    app_->SetRenderBackend(renderer_.get());
    return true;
}

void RenderHost::Resize(glm::ivec2 drawable) {
    if (drawable.x <= 0 || drawable.y <= 0 || !renderer_) return;
    Screen::SetSize(drawable.x, drawable.y);
    const glm::ivec2 safe = window_->SafeInsets();
    Screen::SetSafeInsets(safe.x, safe.y);
    // High-density screens have more pixels per point; the canvas scales by pixels anyway.
    const glm::ivec2 points = window_->WindowSize();
    // A drawable 780 pixels wide over 390 points gives twice kDefaultDpi; a width of 0 points
    // keeps the previous value.
    if (points.x > 0)
        Screen::SetDpi(Screen::kDefaultDpi * static_cast<float>(drawable.x) / static_cast<float>(points.x));
    renderer_->SetViewport({0, 0, drawable.x, drawable.y});
}

PixelImage RenderHost::ReadPixels() const { return device_->ReadPixels(); }

bool RenderHost::SaveScreenshot(const std::string& path, std::string* error) const {
    return device_->SaveScreenshot(path, error);
}

void RenderHost::Present() { window_->SwapBuffers(); }
