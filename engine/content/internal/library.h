#pragma once
// What a successful load installed, process-wide. Never destroyed: records and
// staged scenes must outlive every static that could still hold a reference.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/layer_table.h"
#include "engine/content/record.h"
#include "engine/content/track_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine::content {

struct Library {
    std::vector<std::unique_ptr<Record>> records;
    std::map<std::string, Record*, std::less<>> recordByName;
    std::map<std::string, Ref<GameObject>, std::less<>> prefabs;
    // Scene trees built and checked at load; each scene load copies them.
    std::unique_ptr<Scene> stagedScenes;
    LayerTable layers;
    std::function<void(const LayerTable&)> physicsHandler;
    TrackBuilder trackBuilder;
};

Library& TheLibrary();

}  // namespace engine::content
