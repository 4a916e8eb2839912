#pragma once
// Prefabs: the loaded templates (prefabs/*.json and the built layouts/*.json),
// inactive object trees kept in the engine's template scene, found by name and
// copied into a scene with Instantiate.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Prefabs {
public:
    // The template's root, or nullptr when no template of that name is loaded.
    static GameObject* Get(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine
