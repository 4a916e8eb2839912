#pragma once
// Whether the write-ahead log (save.db-wal) or rollback journal
// (save.db-journal) beside a database belongs to it, judged from the bytes
// before SQLite opens the database: SQLite plays back any well-formed one it
// finds, whichever database it came from. A player who restores a backed-up
// save.db beside a log left by a crash would otherwise get the other file's
// pages written over the save.
//
// The ownership proof is two 32-bit tokens the store keeps in the database
// header (sqlite_side_files.cpp explains it); the store writes them at the
// start of every log it begins.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::sqlite_side_files {

enum class Verdict {
    Harmless,  // absent, empty, or nothing in it SQLite would apply
    Belongs,   // made from this database: SQLite should apply it
    Foreign,   // would be applied, but does not belong: keep it out
};

struct Check {
    Verdict verdict = Verdict::Harmless;
    std::string why;  // for Foreign: what gave it away
};

Check CheckWal(const std::filesystem::path& database);
Check CheckJournal(const std::filesystem::path& database);

// Sets aside, as save.db-wal.foreign-<time> (its index with it) or
// save.db-journal.foreign-<time>, each side file that would be applied to the
// database but is not its own, with one line. False when one could not be
// moved: the database must then be read without its side files; when loud,
// a line says so.
bool SetAsideForeign(const std::filesystem::path& database, bool loud);

// The header fields that hold the tokens (big-endian 32-bit words of page 1):
// the "user version" holds this log's own token, the "application id" the
// token of the database file the log was begun on.
inline constexpr std::size_t kOwnTokenOffset = 60;
inline constexpr std::size_t kBaseTokenOffset = 68;

}  // namespace engine::sqlite_side_files
