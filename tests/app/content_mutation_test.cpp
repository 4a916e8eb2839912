// The game's own content, changed one value at a time: what the check refuses
// it names (file, place, exit 2) and a start refuses alike; what it accepts
// starts and plays bot levels to their results.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_app.h"
#include "app/headless_runner.h"
#include "app/run_modes.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path GameContent() { return fs::path(COPTERS_SOURCE_DIR) / "content"; }

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// A copy of the game's content in a folder of its own, for one mutation.
class ContentCopy {
public:
    explicit ContentCopy(const std::string& name)
        : root_(fs::temp_directory_path() / ("copters-mutation-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(GameContent(), content(), fs::copy_options::recursive);
    }
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path content() const { return root_ / "content"; }
    fs::path data() const { return root_ / "data"; }

    // Sets the value at a JSON pointer ("/moveSpeed/0") of a content file.
    void Set(const std::string& file, const std::string& pointer, const json& value) const {
        json doc = ReadJson(content() / file);
        doc[json::json_pointer(pointer)] = value;
        std::ofstream(content() / file, std::ios::trunc) << doc.dump(1);
    }
    void Erase(const std::string& file, const std::string& pointer) const {
        json doc = ReadJson(content() / file);
        const json::json_pointer p(pointer);
        json& parent = doc[p.parent_pointer()];
        if (parent.is_array()) parent.erase(static_cast<size_t>(std::stoul(p.back())));
        else parent.erase(p.back());
        std::ofstream(content() / file, std::ios::trunc) << doc.dump(1);
    }

private:
    fs::path root_;
};

struct Checked {
    int status;
    std::string said;  // stderr and stdout
};

Checked Check(const ContentCopy& copy) {
    Options o;
    o.contentDir = copy.content().string();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = RunCheckContent(o);
    std::string said = testing::internal::GetCapturedStderr();
    said += testing::internal::GetCapturedStdout();
    return {status, said};
}

// Starts the game on the copy and lets the bot play levels; 0 when each ends
// in a result (won or lost) within the bot's limit.
int StartAndPlay(const ContentCopy& copy, int levels, std::string* said) {
    Options o;
    o.contentDir = copy.content().string();
    o.dataDir = copy.data().string();
    o.headless = true;
    o.autoplayLevels = levels;
    o.seed = 5;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = 0;
    {
        GameApp app(o);
        status = app.Start();
        if (status == 0) status = RunHeadless(app, o);
    }
    *said = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    return status;
}

// Content the game cannot play: each refused by the check with its file and
// place, and by a start with the same lines.
TEST(ContentMutation, ContentTheGameCannotPlayIsRefusedNamingFileAndPlace) {
    const struct {
        const char* what;
        std::function<void(const ContentCopy&)> change;
        const char* says;
    } cases[] = {
        {"a track point two billion away",
         [](const ContentCopy& c) { c.Set("layouts/Level4.json", "/track/points/6/2", -2147483649.0); },
         "layouts/Level4.json: track.points[6][2]: a track point lies within 10000"},
        {"a track point a million away",
         [](const ContentCopy& c) { c.Set("layouts/Level2.json", "/track/points/3/0", 1e6); },
         "layouts/Level2.json: track.points[3][0]: a track point lies within 10000"},
        {"a layout without its finish line", [](const ContentCopy& c) { c.Erase("layouts/Level3.json", "/pieces/20"); },
         "levels[3]: prefab 'Level3' has no FinishTrigger component on it or below it"},
        {"a layout no scene refers to",
         [](const ContentCopy& c) {
             fs::copy_file(c.content() / "layouts/Level9.json", c.content() / "layouts/Level10.json");
         },
         "layouts/Level10.json: no scene of build.json places or names layout 'Level10'"},
        {"enemies that do not move",
         [](const ContentCopy& c) {
             c.Set("records/EnemyStats.json", "/moveSpeed", json::array({0, 0}));
         },
         "records/EnemyStats.json: moveSpeed[0]: expected a value in [0.01, 1000], got 0"},
        {"enemies without health",
         [](const ContentCopy& c) { c.Set("records/EnemyStats.json", "/HealthOnLevel/4/_health/1", -3); },
         "records/EnemyStats.json: HealthOnLevel[4]._health[1]: expected a value in [1, 1e+06], got -3"},
        {"no material catalog", [](const ContentCopy& c) { fs::remove(c.content() / "records/Materials.json"); },
         "but no MaterialCatalog record in records/ lists any names"},
        {"a material the catalog does not list",
         [](const ContentCopy& c) { c.Set("prefabs/Coin.json", "/children/0/components/0/materials/0", "Gold"); },
         "prefabs/Coin.json: children[0].components[0].materials[0]: no MaterialCatalog record lists a name 'Gold'"},
        {"a colour past 1",
         [](const ContentCopy& c) { c.Set("records/Materials.json", "/materials/4/color/1", 1.2e29); },
         "records/Materials.json: materials[4].color: a colour's parts run from 0 to 1; element 1 is 1.2e+29"},
        {"a negative price",
         [](const ContentCopy& c) { c.Set("records/OfflineBonus.json", "/upgradeLevels/0/UpgradeCost", -5); },
         "records/OfflineBonus.json: upgradeLevels[0].UpgradeCost: expected a value in [0, 1e+09], got -5"},
        {"a first wave of a billion",
         [](const ContentCopy& c) { c.Set("records/SpawnData.json", "/_spawnData/0/_spawnersInRow", 1000000000); },
         "records/SpawnData.json: _spawnData[0]._spawnersInRow: expected a value in [1, 100], got 1e+09"},
        {"a particle pool of two billion",
         [](const ContentCopy& c) { c.Set("prefabs/Coin.json", "/children/1/components/0/maxParticles", 2000000000); },
         "prefabs/Coin.json: children[1].components[0].maxParticles: expected a value in [0, 10000], got 2e+09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentCopy copy("refused");
        c.change(copy);
        const Checked check = Check(copy);
        EXPECT_EQ(check.status, 2);
        EXPECT_NE(check.said.find(c.says), std::string::npos) << check.said;
        std::string started;
        EXPECT_EQ(StartAndPlay(copy, 1, &started), 2);
        EXPECT_NE(started.find(c.says), std::string::npos) << started;
        EXPECT_FALSE(fs::exists(copy.data())) << "nothing was stored";
    }
}

// After a content error the game says what the check says, and no more: no
// made-up line about build.json's scenes.
TEST(ContentMutation, AStartSaysTheChecksErrorsAndOnlyThem) {
    const struct {
        const char* what;
        std::function<void(const ContentCopy&)> change;
    } cases[] = {
        {"a broken field", [](const ContentCopy& c) { c.Set("prefabs/Coin.json", "/components/0/moneyAdd", "five"); }},
        {"a file too large to read",
         [](const ContentCopy& c) { std::ofstream(c.content() / "prefabs/Huge.json") << std::string(5u << 20, ' '); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentCopy copy("only-real-errors");
        c.change(copy);
        const Checked check = Check(copy);
        ASSERT_EQ(check.status, 2);
        std::string started;
        EXPECT_EQ(StartAndPlay(copy, 1, &started), 2);
        EXPECT_EQ(started, check.said + "copters: the content in " + copy.content().string() +
                               " has errors; nothing was started\n");
        EXPECT_EQ(started.find("lists 0 scenes"), std::string::npos) << started;
    }
}

// Every number of the tuning records and of two layouts is a place a change
// can go; a fixed draw of changes to it, with values an editor slip or a
// hostile file would give. Whatever the check lets through must play.
TEST(ContentMutation, WhatTheCheckAcceptsStartsAndPlaysToAResult) {
    struct Place {
        std::string file;
        std::string pointer;
    };
    std::vector<Place> places;
    std::function<void(const std::string&, const json&, const std::string&)> collect =
        [&](const std::string& file, const json& v, const std::string& at) {
            if (v.is_number()) places.push_back({file, at});
            if (v.is_array())
                for (size_t i = 0; i < v.size(); ++i) collect(file, v[i], at + "/" + std::to_string(i));
            if (v.is_object())
                for (const auto& [k, x] : v.items()) collect(file, x, at + "/" + k);
        };
    for (const auto& entry : fs::directory_iterator(GameContent() / "records"))
        collect("records/" + entry.path().filename().string(), ReadJson(entry.path()), "");
    for (const char* layout : {"layouts/Level0.json", "layouts/Level1.json"})
        collect(layout, ReadJson(GameContent() / layout), "");
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return std::tie(a.file, a.pointer) < std::tie(b.file, b.pointer); });
    ASSERT_GT(places.size(), 100u);

    const json values[] = {0, -1, 1, 0.5, 7, 250, 1e6, -2147483649.0, 2147483647, 1e30};
    uint64_t state = 0x9E3779B97F4A7C15ull;  // a fixed draw: the same changes every run
    auto draw = [&](uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    int accepted = 0, refused = 0;
    for (int i = 0; i < 24; ++i) {
        const Place& at = places[draw(places.size())];
        const json& value = values[draw(std::size(values))];
        SCOPED_TRACE(at.file + " " + at.pointer + " = " + value.dump());
        ContentCopy copy("generated");
        copy.Set(at.file, at.pointer, value);
        const Checked check = Check(copy);
        if (check.status != 0) {
            ++refused;
            EXPECT_EQ(check.status, 2) << check.said;
            continue;
        }
        ++accepted;
        std::string played;
        EXPECT_EQ(StartAndPlay(copy, 2, &played), 0) << played;
    }
    // Both kinds were met, or the draw says nothing about one of them.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
