/*
 * Adds to a finished content check what the start itself needs, with at most one error a call, so
 * result has to hold that check's scenes and errors already.
 */
#include "app/start_requirements.h"

#include <system_error>

void CheckStartRequirements(const std::filesystem::path& contentDir, engine::ContentCheckResult& result) {
    std::error_code ec;
    // With ec this returns false instead of throwing, and a folder of that name counts as missing
    // too.
    if (!std::filesystem::is_regular_file(contentDir / "build.json", ec)) {
        result.errors.push_back({"build.json", "",
                                 "missing; the game starts from the scenes it lists by build index, "
                                 "e.g. {\"scenes\": [\"Loading\", \"Game\"]}"});
        return;
    }
    // A broken build.json has been reported already; its list means nothing.
    for (const engine::ContentError& e : result.errors)
        if (e.file == "build.json") return;
    // One scene listed gives "lists 1 scene", none gives "lists 0 scenes".
    if (result.scenes.size() >= 2) return;
    result.errors.push_back(
        {"build.json", "scenes",
         "lists " + std::to_string(result.scenes.size()) + (result.scenes.size() == 1 ? " scene" : " scenes") +
             "; the game needs two: 0, the loading screen it starts with, and 1, the game scene the loading "
             "screen and every level load"});
}
