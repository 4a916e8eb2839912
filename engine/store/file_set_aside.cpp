/*
 * Moves a file to a new name in the same folder while keeping whatever already has that name.
 * SetAsideDamaged goes through MoveBeside, which tries stamped names one after another, and
 * MoveNoReplace, whose EEXIST means "try the next name" while other errors end the search.
 */
#include "engine/store/file_set_aside.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine::file_set_aside {
namespace fs = std::filesystem;

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool MoveNoReplace(const fs::path& from, const fs::path& to, int& error) {
    // link() fails with EEXIST when the target is there, in one step, whereas rename() would
    // replace it silently.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    error = errno;
    if (error == EEXIST) return false;
    // Some file systems have no hard links; the exists check is the best left.
    std::error_code ec;
    // A check that itself fails counts as a taken name, so the rename below is not tried blind.
    if (fs::exists(to, ec) || ec) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errno;
    return false;
}

bool MoveBeside(const fs::path& file, const std::string& tag, fs::path& kept, std::string& error) {
    const std::string base = file.string() + tag + Stamp();
    // The stamp counts whole seconds, so a second copy within one second gets "-2", a third "-3",
    // up to "-999".
    for (int n = 1; n < 1000; ++n) {
        kept = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        int e = 0;
        if (MoveNoReplace(file, kept, e)) return true;
        if (e != EEXIST) {
            error = std::strerror(e);
            return false;
        }
    }
    error = "too many copies already";
    return false;
}

bool SetAsideDamaged(const fs::path& file, fs::path& kept, std::string& error) {
    // The database goes first because its kept name, with any "-N", names the side files too.
    if (!MoveBeside(file, ".damaged-", kept, error)) return false;
    // A leftover journal belongs to the damaged file; beside a new database it
    // would be played back into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        std::error_code ec;
        if (!fs::exists(side, ec)) continue;
        int ignored = 0;
        if (!MoveNoReplace(side, kept.string() + suffix, ignored)) fs::remove(side, ec);
    }
    return true;
}

}  // namespace engine::file_set_aside
