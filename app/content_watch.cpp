/*
 * Compares a fresh snapshot of the folder's .json files with the last one kept. The map's equality
 * covers both paths and stamps, so an added, removed or rewritten file counts alike.
 */
#include "app/content_watch.h"

#include <system_error>

namespace fs = std::filesystem;

// dir_ must stay declared before seen_, because Read() already uses it here.
ContentWatch::ContentWatch(fs::path dir) : dir_(std::move(dir)), seen_(Read()) {}

std::map<std::string, ContentWatch::Stamp> ContentWatch::Read() const {
    std::map<std::string, Stamp> stamps;
    std::error_code ec;
    if (dir_.empty()) return stamps;
    for (fs::recursive_directory_iterator it(dir_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->path().extension() != ".json") continue;
        Stamp s;
        s.size = it->file_size(fileError);
        s.written = it->last_write_time(fileError);
        // A file half-way through being saved is read again on the next call.
        if (!fileError) stamps[it->path().string()] = s;
    }
    return stamps;
}

bool ContentWatch::Changed() {
    std::map<std::string, Stamp> now = Read();
    if (now == seen_) return false;
    seen_ = std::move(now);
    return true;
}
