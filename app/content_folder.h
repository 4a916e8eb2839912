#pragma once
// The game's content is found at run time from the program's own file, so the
// program runs from wherever it is put: content/ beside it, an installed
// ../share/copter-squad/content, or, for a program in a build tree, the
// content/ of a folder above it. --content names another folder.
#include <filesystem>
#include <string>

// The running program's file (/proc/self/exe); empty when the system does not say.
std::filesystem::path ProgramFile();

// The first content folder (one holding build.json) for a program at
// programFile; empty when there is none.
std::filesystem::path FindContentFolder(const std::filesystem::path& programFile);

// The game's font, shipped inside the content folder: baked ahead where the
// content has it so (the web page's), otherwise the .ttf.
std::filesystem::path ContentFontFile(const std::filesystem::path& contentDir);

// Empty when dir is a folder the program can read content from; otherwise the
// one-line reason, for the user who named it (or for a program moved away from
// its content, when dir is empty).
std::string ContentFolderProblem(const std::filesystem::path& dir);
