// Finding the content from where the program is, with no path built in.
#include "app/content_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/cpu/font.h"

namespace {

namespace fs = std::filesystem;

TEST(ContentFolder, IsFoundBesideInstalledOrAboveTheProgram) {
    const fs::path root = fs::temp_directory_path() / ("copters-find-content-" + std::to_string(::getpid()));
    const struct {
        const char* program;  // relative to root
        const char* content;  // the folder given a build.json, relative to root; nullptr: none
        const char* found;    // expected result, relative to root; nullptr: nothing found
    } cases[] = {
        {"game/copters", "game/content", "game/content"},
        {"usr/bin/copters", "usr/share/copter-squad/content", "usr/share/copter-squad/content"},
        {"src/build/release/app/copters", "src/content", "src/content"},
        // Beside wins over a source tree above.
        {"src/build/app/copters", "src/build/app/content", "src/build/app/content"},
        {"a/b/c/d/e/f/copters", "a/content", nullptr},  // too far up to be its build tree
        {"lone/copters", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        fs::remove_all(root);
        fs::create_directories((root / c.program).parent_path());
        std::ofstream(root / c.program) << "";
        if (c.content) {
            fs::create_directories(root / c.content);
            std::ofstream(root / c.content / "build.json") << "{\"scenes\": []}";
        }
        // A content folder without build.json is someone else's folder, not ours.
        fs::create_directories((root / c.program).parent_path() / "content" / "empty");
        const fs::path found = FindContentFolder(root / c.program);
        if (c.found) EXPECT_EQ(found, root / c.found) << c.program;
        else EXPECT_TRUE(found.empty()) << c.program << " found " << found;
    }
    fs::remove_all(root);
}

TEST(ContentFolder, ThisTestProgramFindsTheGamesContentAndFont) {
    const fs::path found = FindContentFolder(ProgramFile());
    ASSERT_FALSE(found.empty()) << ProgramFile();
    EXPECT_TRUE(fs::is_regular_file(ContentFontFile(found))) << ContentFontFile(found);
    EXPECT_EQ(ContentFolderProblem(found), "");
    EXPECT_NE(ContentFolderProblem(found / "nowhere").find("does not exist"), std::string::npos);
    EXPECT_NE(ContentFolderProblem(found / "build.json").find("is not a folder"), std::string::npos);
}

// The content ships the font baked so a start skips drawing its atlas; a
// changed .ttf or baker must bring a new bake with it.
TEST(ContentFolder, TheShippedBakedFontIsWhatItsTtfBakesTo) {
    const fs::path content = FindContentFolder(ProgramFile());
    ASSERT_FALSE(content.empty());
    const fs::path baked = content / engine::Font::kBakedContentFile;
    ASSERT_EQ(ContentFontFile(content), baked);
    std::ifstream in(baked, std::ios::binary);
    const std::vector<std::uint8_t> shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const auto fresh = engine::Font::Load((content / engine::Font::kContentFile).string(), {}, &error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_TRUE(fresh->SaveBaked() == shipped)
        << baked << " is out of date; bake it again: build/release/app/bake_font "
        << content / engine::Font::kContentFile << " " << baked;
}

}  // namespace
