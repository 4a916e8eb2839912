#include "engine/store/data_folder.h"

#include <mutex>
#include <optional>

#include "engine/core/engine.h"
#include "engine/services/data_paths.h"

namespace engine {
namespace {
// The running world's choice: a new world uses the user's folder until told otherwise.
struct State {
    std::mutex mutex;
    std::optional<std::filesystem::path> chosen;
};
std::mutex& M() { return Engine::State<State>().mutex; }
std::optional<std::filesystem::path>& Chosen() { return Engine::State<State>().chosen; }
}  // namespace

void DataFolder::Set(const std::filesystem::path& folder) {
    std::lock_guard lock(M());
    Chosen() = folder;
}

std::filesystem::path DataFolder::Get() {
    std::lock_guard lock(M());
    return Chosen() ? *Chosen() : DefaultDataFolder();
}

void DataFolder::Reset() {
    std::lock_guard lock(M());
    Chosen().reset();
}

}  // namespace engine
