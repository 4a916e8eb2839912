#pragma once
// Copies of the save the store works from when it cannot work on the file: a
// copy in memory of what the file holds, and a whole copy beside it kept
// before a rebuild changes it.
#include <filesystem>
#include <string>

struct sqlite3;

namespace engine::sqlite_copies {

// A fresh in-memory database; with a source, a whole copy of it (nullptr when
// the copy fails), its tables put in the store's shape.
sqlite3* OpenMemory(sqlite3* source);
// The file read without writing anything beside it, copied into memory and
// checked; nullptr when it cannot be read.
sqlite3* ReadCopy(const std::filesystem::path& file, const char* vfs, int busyTimeoutMs, bool sideFilesClear);
// A whole copy of the database as save.db.before-rebuild-<time> beside file.
bool KeepCopy(sqlite3* db, const std::filesystem::path& file, std::filesystem::path& kept);

}  // namespace engine::sqlite_copies
