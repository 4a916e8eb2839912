// The game in a browser page: the same GameApp and window loop as the
// desktop, driven by the browser's animation frames instead of a blocking
// loop. The content comes packed with the page (mounted at /content); the
// stores live in the browser's local storage. The page (web/index.html)
// shows a loading bar until the first frame, and the messages this sends it.
//
// A phone's life: the page hidden (or its GPU reclaimed, or the game taken
// over by another tab) stops game time until it comes back. Every session is
// recorded as it goes (its input, each frame's length and the wall clock's
// seconds), so the result screen can share it as a link that plays it back.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "app/frame_digest.h"
#include "app/game_app.h"
#include "app/render_host.h"
#include "app/web/replay_store_backend.h"
#include "app/window_loop.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/gl/window_web.h"
#include "engine/services/analytics_reporter.h"
#include "engine/services/device_info.h"
#include "engine/store/stores.h"
#include "game/flow/level_manager.h"
#include "game/flow/stored_time.h"
#include "game/squad/controller.h"
#include "game/ui/ui_instance.h"

namespace {

// The page's hooks (web/index.html); each does nothing on a page without them.
// The JavaScript inside EM_JS is not C++: clang-format would break it.
// clang-format off
EM_JS(void, copters_page_first_frame, (), {
    if (Module.coptersFirstFrame) Module.coptersFirstFrame();
});
// clang-format on
// clang-format off
EM_JS(void, copters_page_fail, (const char* message), {
    if (Module.coptersFail) Module.coptersFail(UTF8ToString(message));
});
// clang-format on
// clang-format off
EM_JS(void, copters_page_notice, (const char* message), {
    if (Module.coptersNotice) Module.coptersNotice(UTF8ToString(message));
});
// clang-format on
// The result screen shown (1) or gone (0): the page offers SHARE meanwhile.
// clang-format off
EM_JS(void, copters_page_result, (int shown), {
    if (Module.coptersResult) Module.coptersResult(!!shown);
});
// clang-format on
// The run a shared link holds (JSON, malloc'd), or null for a game of one's own.
// clang-format off
EM_JS(char*, copters_page_replay, (), {
    var text = Module.coptersReplayRun;
    if (!text) return 0;
    var n = lengthBytesUTF8(text) + 1;
    var out = _malloc(n);
    stringToUTF8(text, out, n);
    return out;
});
// clang-format on
// ?autoplay in the page's address: the built-in bot plays, for measuring and showing.
// clang-format off
EM_JS(int, copters_page_autoplay, (), {
    return new URLSearchParams(location.search).has('autoplay') ? 1 : 0;
});
// clang-format on
// Each frame's time on the page's thread, for whoever measures (an array the page set up).
// clang-format off
EM_JS(void, copters_page_frame_ms, (double ms, double gameTime), {
    if (Module.coptersFrameTimes) Module.coptersFrameTimes.push([ms, gameTime]);
});
// clang-format on
// clang-format off
EM_JS(int, copters_page_processors, (), {
    return navigator.hardwareConcurrency || 1;
});
// clang-format on
// clang-format off
EM_JS(void, copters_page_replay_ended, (const char* digest), {
    if (Module.coptersReplayEnded) Module.coptersReplayEnded(UTF8ToString(digest));
});
// clang-format on

// The analytics file lives in the page's memory file system; past this size
// its older half goes, since nothing reads it there but a developer.
constexpr std::uintmax_t kAnalyticsFileLimit = 256 * 1024;
// Frame lengths are whole steps of this many per second, so that a run's
// frames are small numbers a link holds in a few bytes (60 and 120 Hz are
// whole steps); the remainder carries over, so game time keeps to real time.
constexpr int kStepsPerSecond = 960;
// A frame longer than the engine takes (a stall, the tab throttled) is cut here.
constexpr int kMaxSteps = kStepsPerSecond / 10;
// The drawing resolution's steps, as parts of the screen's pixel ratio; it
// never goes below one pixel per CSS pixel.
constexpr float kDrawingScales[] = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
// Frames late more often than this over a stretch of frames (a tenth of them
// past one and a quarter frames of 60 Hz) step the resolution down.
constexpr int kFrameWindow = 90;
constexpr double kLateFrameMs = 1000.0 / 60.0 * 1.25;
constexpr int kLateFramesAllowed = kFrameWindow / 10;
// The session's input record in the page's memory file system.
constexpr const char* kRecordFile = "/tmp/session-input.txt";
// While a replay catches up with the level it shows, this many frames run
// per animation frame, undrawn.
constexpr int kCatchUpFramesPerTick = 240;

using Seconds = std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds>;

Seconds WallSeconds() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

// What a shared link holds besides the build and the save values (the page adds those).
// The window's size from a frame on: a phone turned, fullscreen at the first
// touch, the drawing resolution lowered. The game lays itself out by it.
struct RunSize {
    int64_t frame = 0;  // 0: from the start
    glm::ivec2 drawable{0};
    glm::vec2 points{0.0f};
};

struct Run {
    uint64_t seed = 1;
    std::vector<RunSize> sizes;                      // the first from frame 0
    int64_t start = 0;                               // the wall clock's second when the session started
    std::vector<int> steps;                          // each frame's length in steps, frame 1 first
    std::vector<std::pair<int64_t, int64_t>> clock;  // (frame, seconds after start) where the second changed
    int64_t levelFrom = 0;                           // the frame the last level started on (0: none)
    std::string input;                               // the input record, "f=N end" last
    std::string digest;                              // the last frame's
};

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

    // Game time stands still while any of these holds.
    bool hidden = false;
    bool glLost = false;
    bool takenOver = false;
    double lastTickMs = -1;  // -1: the next frame starts the clock again
    double carryMs = 0;

    // The session so far, as a link would replay it.
    Run run;
    engine::InputRecorder recorder;
    int64_t lastSecond = 0;

    // Playing a shared run back instead.
    std::unique_ptr<Bot> bot;  // ?autoplay

    // The drawing resolution: its step, and the frames late in the current stretch.
    std::size_t scaleStep = 0;
    int framesInWindow = 0, lateFrames = 0;
    double lastFrameAt = -1;

    std::optional<Run> replay;
    std::size_t replayed = 0;  // frames of it run
    bool replayEnded = false;
    bool resultShown = false;
};

Page& ThePage() {
    static Page page;  // lives as long as the page
    return page;
}

// Each analytics event, as it is reported, on the browser console; the level
// starts and ends also mark the record and tell the page about the result screen.
void ShowAnalytics(Page& page) {
    const auto& events = engine::AnalyticsReporter::Reported();
    const std::size_t total = engine::AnalyticsReporter::ReportedTotal();
    const std::size_t first = total - events.size();  // the number of events[0]
    // Only a burst of more than the reporter keeps in one frame could pass unshown.
    if (page.analyticsShown < first) page.analyticsShown = first;
    // The file grows only with new events; asking its size is a trip to the page's file system.
    if (page.analyticsShown == total) return;
    for (; page.analyticsShown < total; ++page.analyticsShown) {
        const auto& event = events[page.analyticsShown - first];
        const std::string line = event.ToJsonLine();
        std::printf("analytics: %s\n", line.c_str());
        // The frame just run started a level; a replay runs up to the one before undrawn.
        if (line.find("\"event\":\"level_start\"") != std::string::npos) page.run.levelFrom = page.app->framesRun();
    }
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

// The game's clock reads the second the frame was given, in the session and
// in its replay alike, so the stored times and offline earnings agree.
void PinClock(int64_t secondsAfterStart, int64_t start) {
    StoredTime::SetNowForTests(StoredTime::Moment{std::chrono::seconds{start + secondsAfterStart}});
}

// How many steps the real time since the last frame makes (0: too soon for one).
int TakeSteps(Page& page) {
    const double now = emscripten_get_now();
    if (page.lastTickMs < 0) page.lastTickMs = now - 1000.0 / 60.0;
    page.carryMs += now - page.lastTickMs;
    page.lastTickMs = now;
    int steps = static_cast<int>(std::floor(page.carryMs * kStepsPerSecond / 1000.0));
    page.carryMs -= steps * 1000.0 / kStepsPerSecond;
    if (steps > kMaxSteps) {
        steps = kMaxSteps;
        page.carryMs = 0;
    }
    return steps;
}

// A size the frame just run took on; a replay sets it before that frame.
void NoteSize(Page& page, int64_t frame) {
    const RunSize now{frame,
                      {engine::Screen::width(), engine::Screen::height()},
                      glm::vec2(page.host->window().WindowSize())};
    const RunSize& last = page.run.sizes.back();
    if (now.drawable != last.drawable || now.points != last.points) page.run.sizes.push_back(now);
}

float ScaleFloor() { return std::min(1.0f, 1.0f / engine::WebPixelRatio()); }

// A step down in resolution, unless it is at its floor already.
bool StepResolutionDown(Page& page) {
    if (page.scaleStep + 1 >= std::size(kDrawingScales) || kDrawingScales[page.scaleStep + 1] < ScaleFloor())
        return false;
    ++page.scaleStep;
    engine::SetWebDrawingScale(kDrawingScales[page.scaleStep]);
    return true;
}

// The game's quality estimate for this device at its full resolution: a
// device it rates below High starts at the first lower resolution it rates High.
void ChooseResolution(Page& page) {
    auto* levels = page.app->engine().FindObjectOfType<LevelManager>();
    if (!levels) return;
    engine::DeviceProfile device = engine::DeviceInfo::Current();
    device.processorCount = copters_page_processors();
    const float ratio = engine::WebPixelRatio();
    const glm::vec2 points(page.host->window().WindowSize());
    for (;;) {
        const float scale = kDrawingScales[page.scaleStep];
        device.screenWidth = static_cast<int>(std::lround(points.x * ratio * scale));
        device.screenHeight = static_cast<int>(std::lround(points.y * ratio * scale));
        engine::DeviceInfo::Set(device);
        if (levels->AutoChooseQualityLevel() >= eQualityLevel::High || !StepResolutionDown(page)) break;
    }
}

// Frames that come late, again and again, lower the resolution a step.
void WatchFrameTimes(Page& page) {
    const double now = emscripten_get_now();
    if (page.lastFrameAt >= 0 && now - page.lastFrameAt > kLateFrameMs) ++page.lateFrames;
    page.lastFrameAt = now;
    if (++page.framesInWindow < kFrameWindow) return;
    if (page.lateFrames > kLateFramesAllowed && StepResolutionDown(page))
        std::printf("copters: frames come late; drawing at %.0f%% of the screen's resolution\n",
                    static_cast<double>(100.0f * kDrawingScales[page.scaleStep]));
    page.framesInWindow = page.lateFrames = 0;
}

void PlayFrame(Page& page) {
    const int steps = TakeSteps(page);
    if (steps == 0) return;
    const int64_t frame = page.app->framesRun() + 1;
    const int64_t second = (WallSeconds().time_since_epoch().count()) - page.run.start;
    if (second != page.lastSecond) {
        page.lastSecond = second;
        page.run.clock.emplace_back(frame, second);
    }
    PinClock(second, page.run.start);
    page.run.steps.push_back(steps);
    if (page.bot) page.bot->BeforeFrame();
    page.loop->Tick(static_cast<float>(steps) / kStepsPerSecond);
    if (page.bot) {
        if (auto line = page.bot->AfterFrame()) std::printf("%s\n", line->c_str());
    }
    NoteSize(page, frame);
}

std::string DigestText() {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, FrameDigest());
    return text;
}

// One frame of the shared run, as the session gave it.
void ReplayFrame(Page& page) {
    const Run& run = *page.replay;
    const int64_t frame = static_cast<int64_t>(page.replayed) + 1;
    int64_t second = 0;
    for (const auto& [at, s] : run.clock) {
        if (at > frame) break;
        second = s;
    }
    PinClock(second, run.start);
    for (const RunSize& size : run.sizes)
        if (size.frame == frame) engine::FixWebWindowForReplay(size.drawable, size.points);
    page.loop->Tick(static_cast<float>(run.steps[page.replayed]) / kStepsPerSecond);
    ++page.replayed;
}

void Replay(Page& page) {
    if (page.replayEnded) return;
    const Run& run = *page.replay;
    // Up to the level it shows, quickly and undrawn: the frames are the same
    // whether drawn or not, only the picture is skipped.
    if (page.replayed + 1 < static_cast<std::size_t>(run.levelFrom)) {
        page.app->SetRenderBackend(nullptr);
        for (int i = 0; i < kCatchUpFramesPerTick && page.replayed + 1 < static_cast<std::size_t>(run.levelFrom); ++i)
            ReplayFrame(page);
        page.app->SetRenderBackend(&page.host->renderer());
        return;
    }
    if (page.replayed < run.steps.size()) ReplayFrame(page);
    if (page.replayed == run.steps.size()) {
        page.replayEnded = true;
        const std::string digest = DigestText();
        std::printf("copters: the replay ended on frame %zu, digest %s\n", page.replayed, digest.c_str());
        copters_page_replay_ended(digest.c_str());
    }
}

bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

// The page offers SHARE while a result panel (won, lost, or the choice after a win) is up.
void ShowResult(Page& page) {
    const UIInstance* ui = UIInstance::instance ? UIInstance::instance.operator->() : nullptr;
    const bool shown = !page.replay && ui && (Shown(ui->winPanel) || Shown(ui->loosePanel) || Shown(ui->choosePanel));
    if (shown == page.resultShown) return;
    page.resultShown = shown;
    copters_page_result(shown ? 1 : 0);
}

void Tick(void*) {
    Page& page = ThePage();
    if (page.hidden || page.glLost || page.takenOver) {
        page.lastTickMs = -1;  // the time away is not game time
        page.lastFrameAt = -1;
        return;
    }
    if (!page.replay) WatchFrameTimes(page);
    const double frameStart = emscripten_get_now();
    if (page.replay) Replay(page);
    else PlayFrame(page);
    copters_page_frame_ms(emscripten_get_now() - frameStart, page.app->engine().time().time);
    if (!page.firstFrameShown) {
        page.firstFrameShown = true;
        // Where the start's time goes, for whoever measures the page.
        std::printf(
            "copters: main at %.0f ms, game started at %.0f ms, drawing set up at %.0f ms, first frame at %.0f ms\n",
            page.mainAt, page.startedAt, page.drawingAt, emscripten_get_now());
        copters_page_first_frame();
    }
    if (!page.replay && !page.storageNoticeShown && !engine::Stores::IsPersistent()) {
        page.storageNoticeShown = true;
        copters_page_notice("This browser does not let the game store anything: progress will not be kept.");
    }
    ShowAnalytics(page);
    ShowResult(page);
}

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string StepsText(const std::vector<int>& steps) {
    // Runs of one length as "16x300": most frames of a session have the same.
    std::string out;
    for (std::size_t i = 0; i < steps.size();) {
        std::size_t j = i;
        while (j < steps.size() && steps[j] == steps[i]) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(steps[i]);
        if (j - i > 1) out += 'x' + std::to_string(j - i);
        i = j;
    }
    return out;
}

std::optional<std::vector<int>> ParseSteps(const std::string& text) {
    std::vector<int> steps;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const long steps1 = std::strtol(part.c_str(), &end, 10);
        long count = 1;
        if (*end == 'x') count = std::strtol(end + 1, &end, 10);
        if (*end || steps1 < 1 || steps1 > kMaxSteps || count < 1 || count > 10000000) return std::nullopt;
        steps.insert(steps.end(), static_cast<std::size_t>(count), static_cast<int>(steps1));
    }
    return steps;
}

// A link's run, or an error saying what is wrong with it.
std::optional<Run> ParseRun(const std::string& text, std::map<std::string, std::string, std::less<>>* save,
                            std::string* error) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        *error = "the link's run is not readable";
        return std::nullopt;
    }
    try {
        Run run;
        run.seed = j.at("seed").get<uint64_t>();
        for (const auto& size : j.at("sizes")) {
            RunSize s{size.at(0).get<int64_t>(),
                      {size.at(1).get<int>(), size.at(2).get<int>()},
                      {size.at(3).get<float>(), size.at(4).get<float>()}};
            if (s.drawable.x < 1 || s.drawable.y < 1 || s.points.x <= 0 || s.points.y <= 0) {
                *error = "the link's run has a broken window size";
                return std::nullopt;
            }
            run.sizes.push_back(s);
        }
        run.start = j.at("start").get<int64_t>();
        run.levelFrom = j.at("levelFrom").get<int64_t>();
        for (const auto& c : j.at("clock")) run.clock.emplace_back(c.at(0).get<int64_t>(), c.at(1).get<int64_t>());
        run.input = j.at("input").get<std::string>();
        run.digest = j.at("digest").get<std::string>();
        auto steps = ParseSteps(j.at("steps").get<std::string>());
        if (!steps || run.sizes.empty() || run.sizes[0].frame != 0) {
            *error = "the link's run has broken frame lengths or sizes";
            return std::nullopt;
        }
        run.steps = std::move(*steps);
        for (const auto& [name, value] : j.at("save").items()) (*save)[name] = value.get<std::string>();
        return run;
    } catch (const nlohmann::json::exception& e) {
        *error = std::string("the link's run lacks a part: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace

// The page's calls into the game (web/index.html).
extern "C" {

EMSCRIPTEN_KEEPALIVE void copters_set_hidden(int hidden) { ThePage().hidden = hidden != 0; }

EMSCRIPTEN_KEEPALIVE void copters_taken_over() { ThePage().takenOver = true; }

// The GPU was reclaimed: everything drawn through the old context goes with it.
EMSCRIPTEN_KEEPALIVE void copters_gl_lost() {
    Page& page = ThePage();
    page.glLost = true;
    if (page.host) page.host->DropDevice();
}

// The context is back, empty: the device, its buffers, textures and programs are made anew.
EMSCRIPTEN_KEEPALIVE int copters_gl_restored() {
    Page& page = ThePage();
    if (!page.host) return 0;
    std::string error;
    if (!page.host->RebuildDevice(&error)) {
        std::fprintf(stderr, "copters: drawing could not be set up again: %s\n", error.c_str());
        copters_page_fail("The game lost its drawing and could not get it back; reload the page.");
        return 0;
    }
    page.glLost = false;
    return 1;
}

// For the page's test: frames run and game time so far.
EMSCRIPTEN_KEEPALIVE double copters_game_frames() {
    return ThePage().app ? static_cast<double>(ThePage().app->framesRun()) : 0;
}
EMSCRIPTEN_KEEPALIVE double copters_game_time() { return ThePage().app ? ThePage().app->engine().time().time : 0; }

// For the page's test: the steered mover's sideways offset, to see a touch answered.
EMSCRIPTEN_KEEPALIVE double copters_mover_x() {
    Page& page = ThePage();
    auto* controller = page.app ? page.app->engine().FindObjectOfType<Controllers::Controller>() : nullptr;
    return controller && controller->_bottomMover ? static_cast<double>(controller->_bottomMover->localPosition().x)
                                                  : 0.0;
}

// The session so far as JSON for a link (malloc'd; the page frees it).
EMSCRIPTEN_KEEPALIVE char* copters_share_run() {
    Page& page = ThePage();
    if (!page.app || page.replay) return nullptr;
    Run& run = page.run;
    nlohmann::json j;
    j["seed"] = page.options.seed;
    nlohmann::json sizes = nlohmann::json::array();
    for (const RunSize& size : run.sizes)
        sizes.push_back({size.frame, size.drawable.x, size.drawable.y, size.points.x, size.points.y});
    j["sizes"] = sizes;
    j["start"] = run.start;
    j["steps"] = StepsText(run.steps);
    nlohmann::json clock = nlohmann::json::array();
    for (const auto& [frame, second] : run.clock) clock.push_back({frame, second});
    j["clock"] = clock;
    j["levelFrom"] = run.levelFrom;
    // Only the events; the comments with each one's time are left out of a link.
    std::istringstream lines(ReadWhole(kRecordFile));
    std::string input, line;
    while (std::getline(lines, line)) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) input += line + '\n';
    }
    input += "f=" + std::to_string(page.recorder.framesRecorded()) + " end\n";
    j["input"] = input;
    j["digest"] = DigestText();
    const std::string text = j.dump();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::copy(text.c_str(), text.c_str() + text.size() + 1, out);
    return out;
}

}  // extern "C"

int main() {
    Page& page = ThePage();
    page.mainAt = emscripten_get_now();
    page.options.contentDir = "/content";
    page.options.dataDir = "/data";

    std::map<std::string, std::string, std::less<>> replaySave;
    if (char* text = copters_page_replay()) {
        std::map<std::string, std::string, std::less<>>& save = replaySave;
        std::string error;
        page.replay = ParseRun(text, &save, &error);
        std::free(text);
        if (!page.replay) {
            std::fprintf(stderr, "copters: %s\n", error.c_str());
            copters_page_fail(("This link's run cannot be played: " + error + ".").c_str());
            return 1;
        }
        page.options.seed = page.replay->seed;
        engine::FixWebWindowForReplay(page.replay->sizes[0].drawable, page.replay->sizes[0].points);
    } else {
        page.run.seed = page.options.seed;
        page.run.start = WallSeconds().time_since_epoch().count();
        page.run.clock.emplace_back(1, 0);
    }

    page.app = std::make_unique<GameApp>(page.options);
    // The store and the clock are the world's: set once it stands, before its stores open.
    if (page.replay) {
        engine::Stores::SetBackend(std::make_unique<ReplayStoreBackend>(std::move(replaySave)));
        PinClock(0, page.replay->start);
    } else {
        PinClock(0, page.run.start);
    }
    if (page.replay) {
        std::string error;
        auto script = engine::InputScript::Parse(page.replay->input, "the link's input record", &error);
        if (!script) {
            std::fprintf(stderr, "copters: %s\n", error.c_str());
            copters_page_fail("This link's run cannot be played: its input record is broken.");
            return 1;
        }
        page.app->input().scripted().Play(std::move(*script));
    } else {
        std::string error;
        if (page.recorder.Open(kRecordFile, "this session's input, for a shared link", &error))
            page.app->input().SetRecorder(&page.recorder);
        else std::fprintf(stderr, "copters: %s; this session cannot be shared\n", error.c_str());
    }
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
    if (!page.replay) ChooseResolution(page);
    if (!page.replay)
        page.run.sizes.push_back(
            {0, {engine::Screen::width(), engine::Screen::height()}, glm::vec2(page.host->window().WindowSize())});
    page.app->EnableSound();
    page.loop = std::make_unique<WindowLoop>(*page.app, *page.host, page.options);
    // Its input is recorded as a player's would be, so its runs can be shared too.
    if (!page.replay && copters_page_autoplay()) page.bot = std::make_unique<Bot>(page.app->input());
    // Every animation frame; main returns and the page keeps running.
    emscripten_set_main_loop_arg(Tick, nullptr, 0, false);
    return 0;
}
