// Memory over a long headless session: the bot plays 100 levels in this
// process, the way `copters --headless --autoplay 100` does, and after every
// level the resident size, the peak resident size and the heap bytes still
// allocated are read twice: at the level's result, with the level still
// standing, and once the scene after it has been built, when all that is
// left of the level is what it left behind. It fails (an error on the
// benchmark and a non-zero exit) when the peak passes 100 MB or the resident
// size after the last level is more than 5% above that after level 10, both
// read once the next scene stands: whatever a level leaves behind must not
// pile up over a session. (At the result the figure follows the level: later
// levels hold more enemies, and where the level ended moves it by a megabyte
// or two.) "Level N" here is the Nth level played, a lost level played again
// counting again, as the program's --autoplay counts them.
//
//   build/release/bench/level_memory_bench            # 100 levels, about a minute
//   COPTERS_MEMORY_LEVELS=20 build/release/bench/level_memory_bench
//   COPTERS_MEMORY_CONTENT=DIR ...    # another content folder than the program's own
//
// A table of the samples goes to standard error (every level up to 10, then
// every tenth); the counters hold the figures the limits are about. The
// resident size also counts pages of the program's files, which move by a
// megabyte or so from run to run; the anonymous part and the heap columns are
// the ones to read for growth.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/game_app.h"
#include "app/level_record.h"
#include "engine/core/log.h"

namespace {

constexpr double kPeakLimitMb = 100.0;
constexpr double kGrowthLimit = 1.05;  // after the last level, relative to after level 10
constexpr int kBaseLevel = 10;

bool g_failed = false;

struct Sample {
    double residentMb = 0;
    double anonymousMb = 0;  // the part of it that is the program's own memory, not mapped files
    double peakMb = 0;       // the highest resident size so far, by the kernel or by the samples
    double heapMb = 0;       // bytes handed out by malloc and not yet freed
    double heapFreeMb = 0;   // freed bytes the allocator still holds (fragments, or not yet given back)
    std::string level;       // "level 3 (layout 2), lost": which level the bot had just played
};

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

// VmRSS and VmHWM from /proc/self/status (kB), the live heap from the allocator.
Sample Measure() {
    Sample s;
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> kb) s.residentMb = static_cast<double>(kb) / 1024.0;
        else if (key == "VmHWM:" && status >> kb) s.peakMb = static_cast<double>(kb) / 1024.0;
        else if (key == "RssAnon:" && status >> kb) s.anonymousMb = static_cast<double>(kb) / 1024.0;
        else status.ignore(1 << 16, '\n');
    }
    const struct mallinfo2 m = mallinfo2();
    s.heapMb = Mb(static_cast<double>(m.uordblks + m.hblkhd));
    s.heapFreeMb = Mb(static_cast<double>(m.fordblks));
    return s;
}

int LevelsToPlay() {
    if (const char* text = std::getenv("COPTERS_MEMORY_LEVELS")) {
        const int n = std::atoi(text);
        if (n > kBaseLevel) return n;
        std::fprintf(stderr, "level_memory_bench: COPTERS_MEMORY_LEVELS must be above %d; playing 100\n", kBaseLevel);
    }
    return 100;
}

std::filesystem::path FreshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "copters-memory-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void BM_HundredLevelsMemory(benchmark::State& state) {
    const int levels = LevelsToPlay();
    engine::Log::SetEcho(false);
    const std::filesystem::path data = FreshDataDir();
    Options o;
    o.headless = true;
    o.autoplayLevels = levels;
    o.dataDir = data.string();
    if (const char* content = std::getenv("COPTERS_MEMORY_CONTENT")) o.contentDir = content;
    std::vector<Sample> after;  // after[i]: at the result of level i + 1
    std::vector<Sample> left;   // left[i]: once the scene after level i + 1 stands
    double peakMb = 0;
    for (auto _ : state) {
        after.clear();
        left.clear();
        peakMb = 0;
        auto app = std::make_unique<GameApp>(o);
        if (app->Start() != 0) {
            state.SkipWithError("the game did not start");
            g_failed = true;
            break;
        }
        Bot bot(app->input(), o.botSkill, o.seed);
        // As the headless runner bounds it: a run is at most the bot's limit plus the screens around it.
        const long long maxFrames =
            static_cast<long long>(levels) * static_cast<long long>((Bot::kRunLimit + 30.0f) * 60.0f);
        uint64_t switchesAtResult = 0;
        for (long long f = 0; f < maxFrames && static_cast<int>(left.size()) < levels; ++f) {
            bot.BeforeFrame();
            app->Frame(1.0f / 60.0f);
            // The kernel's high-water mark is not kept exactly while memory is
            // handed back, so the resident size is also sampled twice a second of game time.
            if (f % 30 == 0) peakMb = std::max({peakMb, Measure().residentMb});
            if (left.size() < after.size() && app->engine().scenesSwitched() != switchesAtResult) {
                left.push_back(Measure());
                left.back().level = after[left.size() - 1].level;
            }
            if (!bot.AfterFrame()) continue;
            // A note that the bot gave up waiting is not a level.
            if (std::optional<LevelRecord> record = bot.TakeRecord()) {
                switchesAtResult = app->engine().scenesSwitched();
                after.push_back(Measure());
                peakMb = std::max({peakMb, after.back().peakMb, after.back().residentMb});
                after.back().peakMb = peakMb;
                after.back().level = "level " + std::to_string(record->level) + " (layout " +
                                     std::to_string(record->layout) + "), " + (record->won ? "won" : "lost");
            }
        }
        app.reset();
    }
    std::filesystem::remove_all(data);
    if (g_failed) return;
    if (static_cast<int>(left.size()) < levels) {
        state.SkipWithError("the bot did not finish its levels within its frame limit");
        g_failed = true;
        return;
    }

    std::fprintf(stderr, "%6s %12s %12s %12s %12s %12s %12s %12s  %s\n", "run", "result MB", "result heap",
                 "resident MB", "anonymous MB", "peak MB", "heap MB", "free MB", "played");
    for (int i = 0; i < levels; ++i) {
        const int level = i + 1;
        if (level <= kBaseLevel || level % 10 == 0 || level == levels)
            std::fprintf(stderr, "%6d %12.1f %12.1f %12.1f %12.1f %12.1f %12.1f %12.1f  %s\n", level,
                         after[i].residentMb, after[i].heapMb, left[i].residentMb, left[i].anonymousMb, after[i].peakMb,
                         left[i].heapMb, left[i].heapFreeMb, after[i].level.c_str());
    }
    std::fprintf(stderr, "(result: read at the level's result; the rest once the next scene stands)\n");
    const Sample& base = left[kBaseLevel - 1];
    const Sample& last = left.back();
    const double peakSoFar = std::max(peakMb, last.peakMb);
    const double ratio = last.residentMb / base.residentMb;
    state.counters["rss_level10_mb"] = base.residentMb;
    state.counters["rss_last_mb"] = last.residentMb;
    state.counters["rss_ratio"] = ratio;
    state.counters["peak_mb"] = peakSoFar;
    state.counters["anon_level10_mb"] = base.anonymousMb;
    state.counters["anon_last_mb"] = last.anonymousMb;
    state.counters["heap_level10_mb"] = base.heapMb;
    state.counters["heap_last_mb"] = last.heapMb;
    state.counters["levels"] = levels;

    std::string why;
    char text[200];
    if (peakSoFar > kPeakLimitMb) {
        std::snprintf(text, sizeof text, "the peak resident size, %.1f MB, is over %.0f MB", peakSoFar, kPeakLimitMb);
        why = text;
    }
    if (ratio > kGrowthLimit) {
        std::snprintf(text, sizeof text,
                      "the resident size after level %d, %.1f MB, is %.1f%% above the %.1f MB after level %d "
                      "(at most %.0f%%)",
                      levels, last.residentMb, (ratio - 1.0) * 100.0, base.residentMb, kBaseLevel,
                      (kGrowthLimit - 1.0) * 100.0);
        why += (why.empty() ? "" : "; ") + std::string(text);
    }
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        g_failed = true;
    }
}
BENCHMARK(BM_HundredLevelsMemory)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
