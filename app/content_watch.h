#pragma once
// ContentWatch: notices that a content file was saved. It keeps each JSON
// file's size and change time under the content folder and compares them when
// asked; the window asks a few times a second, so a designer's save shows in
// the running game without a restart.
#include <filesystem>
#include <map>
#include <string>

class ContentWatch {
public:
    explicit ContentWatch(std::filesystem::path dir);
    // True once after any JSON file under the folder was added, removed or changed
    // since the last call (or since the watch began).
    bool Changed();

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> Read() const;

    std::filesystem::path dir_;
    std::map<std::string, Stamp> seen_;
};
