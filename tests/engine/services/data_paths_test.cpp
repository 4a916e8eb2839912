/*
 * Sets the two environment variables that decide the data folder, each case through guards that
 * put the old values back, and compares the folder returned. An absolute XDG_DATA_HOME comes
 * first, then HOME, then the home in the system's user database.
 */
#include "engine/services/data_paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <optional>

#include "tests/engine/services/env_guard.h"

namespace {

// nullopt removes the variable, while an empty string sets it to nothing; both must lead on to
// HOME.
struct FolderCase {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    const char* expected;
};

class DefaultDataFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(DefaultDataFolderTest, FollowsXdgThenHome) {
    copters_test::EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    xdg.Set(GetParam().xdg);
    home.Set(GetParam().home);
    EXPECT_EQ(engine::DefaultDataFolder(), std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultDataFolderTest,
    testing::Values(FolderCase{"XdgWins", "/x/data", "/home/p", "/x/data/copter-squad"},
                    FolderCase{"NoXdg", std::nullopt, "/home/p", "/home/p/.local/share/copter-squad"},
                    FolderCase{"EmptyXdg", "", "/home/p", "/home/p/.local/share/copter-squad"},
                    FolderCase{"RelativeXdgIgnored", "rel/data", "/home/p", "/home/p/.local/share/copter-squad"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(DefaultDataFolder, WithoutHomeUsesTheAccountsHome) {
    copters_test::EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    xdg.Set(std::nullopt);
    home.Set(std::nullopt);
    const passwd* pw = getpwuid(getuid());
    // Some accounts, such as those in bare containers, have no entry or an empty home, which
    // leaves nothing to compare with.
    if (!pw || !pw->pw_dir || !*pw->pw_dir) GTEST_SKIP() << "this account has no home in the user database";
    EXPECT_EQ(engine::DefaultDataFolder(), std::filesystem::path(pw->pw_dir) / ".local/share/copter-squad");
}

}  // namespace
