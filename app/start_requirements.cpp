#include "app/start_requirements.h"

#include <system_error>

void CheckStartRequirements(const std::filesystem::path& contentDir, engine::ContentCheckResult& result) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(contentDir / "build.json", ec)) {
        result.errors.push_back({"build.json", "",
                                 "missing; the game starts from the scenes it lists by build index, "
                                 "e.g. {\"scenes\": [\"Loading\", \"Game\"]}"});
        return;
    }
    // A broken build.json has been reported already; its list means nothing. Nor
    // does an empty list when the files could not be built into one at all.
    for (const engine::ContentError& e : result.errors)
        if (e.file == "build.json") return;
    if (!result.ok() && result.scenes.empty()) return;
    if (result.scenes.size() >= 2) {
        // Each index runs its own scene: the loading screen loads index 1 as the game.
        struct Need {
            size_t index;
            const char* component;
            const char* role;
        };
        for (const Need& need : {Need{0, "LoadingCS", "the loading screen the game starts with"},
                                 Need{1, "LevelController", "the game scene the loading screen loads"}}) {
            const std::string& name = result.scenes[need.index];
            auto it = result.sceneComponents.find(name);
            if (it == result.sceneComponents.end() || it->second.count(need.component)) continue;
            result.errors.push_back({"build.json", "scenes[" + std::to_string(need.index) + "]",
                                     "scene " + name + " has no " + need.component + "; index " +
                                         std::to_string(need.index) + " is " + need.role +
                                         " (are the scenes in the wrong order?)"});
        }
        return;
    }
    result.errors.push_back(
        {"build.json", "scenes",
         "lists " + std::to_string(result.scenes.size()) + (result.scenes.size() == 1 ? " scene" : " scenes") +
             "; the game needs two: 0, the loading screen it starts with, and 1, the game scene the loading "
             "screen and every level load"});
}
