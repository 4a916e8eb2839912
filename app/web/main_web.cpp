// The game in a browser page: the same GameApp and window loop as the
// desktop, driven by the browser's animation frames instead of a blocking
// loop. The content comes packed with the page (mounted at /content); the
// stores live in the browser's local storage. The page (web/index.html)
// shows a loading bar until the first frame, and the messages this sends it.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/render_host.h"
#include "app/window_loop.h"
#include "engine/services/analytics_reporter.h"
#include "engine/store/stores.h"

namespace {

// The page's hooks (web/index.html); each does nothing on a page without them.
EM_JS(void, copters_page_first_frame, (), {
    if (Module.coptersFirstFrame) Module.coptersFirstFrame();
});
EM_JS(void, copters_page_fail, (const char* message), {
    if (Module.coptersFail) Module.coptersFail(UTF8ToString(message));
});
EM_JS(void, copters_page_notice, (const char* message), {
    if (Module.coptersNotice) Module.coptersNotice(UTF8ToString(message));
});

// The analytics file lives in the page's memory file system; past this size
// its older half goes, since nothing reads it there but a developer.
constexpr std::uintmax_t kAnalyticsFileLimit = 256 * 1024;

struct Page {
    Options options;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<RenderHost> host;
    std::unique_ptr<WindowLoop> loop;
    bool firstFrameShown = false;
    // Milliseconds since the navigation: main entered, the game started, drawing set up.
    double mainAt = 0, startedAt = 0, drawingAt = 0;
    bool storageNoticeShown = false;
    std::size_t analyticsShown = 0;
};

// Each analytics event, as it is reported, on the browser console.
void ShowAnalytics(Page& page) {
    const auto& events = engine::AnalyticsReporter::Reported();
    const std::size_t total = engine::AnalyticsReporter::ReportedTotal();
    const std::size_t first = total - events.size();  // the number of events[0]
    // Only a burst of more than the reporter keeps in one frame could pass unshown.
    if (page.analyticsShown < first) page.analyticsShown = first;
    for (; page.analyticsShown < total; ++page.analyticsShown)
        std::printf("analytics: %s\n", events[page.analyticsShown - first].ToJsonLine().c_str());
    std::error_code ec;
    const std::filesystem::path file = engine::AnalyticsReporter::FilePath();
    if (std::filesystem::file_size(file, ec) > kAnalyticsFileLimit && !ec) {
        std::FILE* f = std::fopen(file.string().c_str(), "rb");
        if (!f) return;
        std::string text(kAnalyticsFileLimit, '\0');
        std::fseek(f, -static_cast<long>(kAnalyticsFileLimit / 2), SEEK_END);
        text.resize(std::fread(text.data(), 1, kAnalyticsFileLimit / 2, f));
        std::fclose(f);
        const std::size_t firstLine = text.find('\n');
        if (firstLine != std::string::npos) text.erase(0, firstLine + 1);
        if ((f = std::fopen(file.string().c_str(), "wb"))) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
}

void Tick(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    page.loop->Tick();
    if (!page.firstFrameShown) {
        page.firstFrameShown = true;
        // Where the start's time goes, for whoever measures the page.
        std::printf("copters: main at %.0f ms, game started at %.0f ms, drawing set up at %.0f ms, first frame at %.0f ms\n",
                    page.mainAt, page.startedAt, page.drawingAt, emscripten_get_now());
        copters_page_first_frame();
    }
    if (!page.storageNoticeShown && !engine::Stores::IsPersistent()) {
        page.storageNoticeShown = true;
        copters_page_notice("This browser does not let the game store anything: progress will not be kept.");
    }
    ShowAnalytics(page);
}

}  // namespace

int main() {
    static Page page;  // lives as long as the page
    page.mainAt = emscripten_get_now();
    page.options.contentDir = "/content";
    page.options.dataDir = "/data";
    page.app = std::make_unique<GameApp>(page.options);
    if (int status = page.app->Start(); status != 0) {
        copters_page_fail("The game's content would not load; see the browser console.");
        return status;
    }
    page.startedAt = emscripten_get_now();
    std::string error;
    engine::WindowOptions wo;
    page.host = RenderHost::Create(*page.app, wo, &error);
    if (!page.host) {
        std::fprintf(stderr, "copters: %s\n", error.c_str());
        copters_page_fail("This browser cannot show the game: it needs WebGL 2.");
        return 1;
    }
    page.drawingAt = emscripten_get_now();
    page.app->EnableSound();
    page.loop = std::make_unique<WindowLoop>(*page.app, *page.host, page.options);
    // Every animation frame; main returns and the page keeps running.
    emscripten_set_main_loop_arg(Tick, &page, 0, false);
    return 0;
}
