/*
 * Finds the game's files from the program's own location and explains a folder that will not do.
 * The lookups use the error-code forms of the filesystem calls, so a failed one counts as not
 * found instead of throwing.
 */
#include "app/content_folder.h"

#include <system_error>

#include "engine/render/cpu/font.h"

namespace fs = std::filesystem;

fs::path ProgramFile() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

fs::path FindContentFolder(const fs::path& programFile) {
    // An empty path would make the tests below relative to the working directory and could pick up
    // an unrelated content folder.
    if (programFile.empty()) return {};
    const fs::path dir = programFile.parent_path();
    const auto holds = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_regular_file(p / "build.json", ec);
    };
    if (holds(dir / "content")) return dir / "content";
    if (holds(dir.parent_path() / "share" / "copter-squad" / "content"))
        return dir.parent_path() / "share" / "copter-squad" / "content";
    // A build tree: build/<preset>/app/copters sits three folders below the sources.
    fs::path up = dir;
    // For /src/build/release/app/copters the climb tries /src/build/release, /src/build and then
    // /src; a fourth step is the last. The root is its own parent, which ends the climb early.
    for (int level = 0; level < 4 && up.has_parent_path() && up.parent_path() != up; ++level) {
        up = up.parent_path();
        if (holds(up / "content")) return up / "content";
    }
    return {};
}

fs::path ContentFontFile(const fs::path& contentDir) {
    std::error_code ec;
    fs::path baked = contentDir / engine::Font::kBakedContentFile;
    if (!contentDir.empty() && fs::is_regular_file(baked, ec)) return baked;
    // Returned without a look at the disk, so the caller may get a path to no file.
    return contentDir / engine::Font::kContentFile;
}

std::string ContentFolderProblem(const fs::path& dir) {
    if (dir.empty()) {
        const fs::path self = ProgramFile();
        return "no content folder found for the program" + (self.empty() ? std::string() : " " + self.string()) +
               " (none beside it, in ../share/copter-squad or above it); name one with --content DIR";
    }
    std::error_code ec;
    // Only being a folder is tested here, not whether it holds build.json.
    if (fs::is_directory(dir, ec)) return {};
    if (fs::exists(dir, ec)) return "the content folder " + dir.string() + " is not a folder";
    return "the content folder " + dir.string() + " does not exist";
}
