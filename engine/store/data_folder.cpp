/*
 * Holds one optional folder for the whole process; a mutex guards each access, so threads may call
 * in any order.
 */
#include "engine/store/data_folder.h"

#include <mutex>
#include <optional>

#include "engine/services/data_paths.h"

namespace engine {
namespace {
// Built on first use, so it is ready even during static initialisation.
std::mutex& M() {
    static std::mutex m;
    return m;
}
std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}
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
