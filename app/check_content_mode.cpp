/*
 * Checks one content folder and returns the process's exit status: 1, with the reason on stderr,
 * when the folder cannot be read; otherwise the status of one result that both the content check
 * and the start requirements are given.
 */
#include <cstdio>

#include "app/content_folder.h"
#include "app/game_app.h"
#include "app/run_modes.h"
#include "app/start_requirements.h"
#include "engine/content/content_loader.h"

int RunCheckContent(const Options& options) {
    GameApp::RegisterAllTypes();
    const std::filesystem::path dir =
        options.contentDir.empty() ? GameApp::DefaultContentDir() : std::filesystem::path(options.contentDir);
    if (std::string problem = ContentFolderProblem(dir); !problem.empty()) {
        std::fprintf(stderr, "copters: %s\n", problem.c_str());
        return 1;
    }
    engine::ContentCheckResult result = engine::CheckContent(dir);
    CheckStartRequirements(dir, result);
    if (result.ok()) std::printf("copters: the content in %s holds\n", dir.string().c_str());
    else std::fprintf(stderr, "%s", result.Report().c_str());
    return result.ExitStatus();
}
