#pragma once
// Keeping a file the store will not use beside it, under a new name, never
// over an earlier copy: a damaged save, a log that is not the save's own.
#include <filesystem>
#include <string>

namespace engine::file_set_aside {

// YYYYMMDD-HHMMSS in local time, for the copies' names.
std::string Stamp();
// Moves from to to without ever replacing an existing to; errno in error.
bool MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error);
// Moves file to file + tag + Stamp() [+ "-N"] beside it; the name in kept.
bool MoveBeside(const std::filesystem::path& file, const std::string& tag, std::filesystem::path& kept,
                std::string& error);
// Keeps the damaged file as save.db.damaged-YYYYMMDD-HHMMSS[-N] beside it,
// its journal and log with it.
bool SetAsideDamaged(const std::filesystem::path& file, std::filesystem::path& kept, std::string& error);

}  // namespace engine::file_set_aside
