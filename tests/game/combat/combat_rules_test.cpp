// The content checks refuse combat records and finish lines the game could not play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "game/game_types.h"

using namespace engine;

namespace {

// Reads the game's content folder from disk, after registering the types and seams that the checks
// work with. Each call returns its own copy, so a test can damage it without affecting the next
// case. Read errors fail the calling test but do not stop it.
ContentFiles RealContent() {
    RegisterEngineTypes();
    RegisterGameTypes();
    InstallContentSeams();
    std::vector<ContentError> errors;
    ContentFiles all = ContentFiles::Read(std::filesystem::path(COPTERS_SOURCE_DIR) / "content", errors);
    EXPECT_TRUE(errors.empty()) << ContentCheckResult{errors, {}, {}}.Report();
    return all;
}

// Replaces the first `from` in the file with `to`.
void Edit(ContentFiles& files, const std::string& file, const std::string& from, const std::string& to) {
    std::string& text = files.files[file];
    const size_t at = text.find(from);
    // In a helper this leaves only Edit, and the calling test goes on. The content then stays
    // unbroken, passes the check and fails the case there too, so an outdated search text cannot
    // go unnoticed.
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
}

// The baseline for the broken cases below: their refusals prove something only while the unedited
// content passes.
TEST(CombatContentRules, TheRealContentHolds) {
    const ContentCheckResult result = CheckContentFiles(RealContent());
    EXPECT_TRUE(result.ok()) << result.Report();
}

TEST(CombatContentRules, BrokenCombatContentIsRefusedNamingTheFileAndField) {
    struct Case {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
        const char* field;
    };
    // Cases whose two texts are empty or identical are not simple replacements. The loop picks
    // them out by their description, so that wording must stay the same in both places.
    const Case cases[] = {
        {"a layout without a boss record", "records/SpawnData.json", "\"_bossesOnLevel\": [\n    {",
         "\"_bossesOnLevel\": [\n    {", "_bossesOnLevel"},
        {"an empty template list", "records/SpawnData.json", "", "", "_enemiesToSpawn"},
        {"a health table shorter than the layouts", "records/EnemyStats.json",
         "{\n      \"_health\": [\n        1\n      ]\n    },", "", "HealthOnLevel"},
        {"too few spawn points", "prefabs/FinishLine.json", ",\n        \"/FinishLine/Arena/Point4\"", "",
         "spawnPoints"},
        {"more bosses than a finish line has points", "records/SpawnData.json", "\"_bossCOuntOnLevel\": 1",
         "\"_bossCOuntOnLevel\": 6", "_bossCOuntOnLevel"},
        {"a kill bonus without levels", "records/EnemyKillBonus.json", "", "", "upgradeLevels"},
        // Times the bought damage steps it would run past any 32-bit attack.
        {"a copter attack at the 32-bit limit", "prefabs/Copter5.json", "\"_attack\": 32", "\"_attack\": 2147483647",
         "_attack"},
        {"a copter attack that heals", "prefabs/Copter0.json", "\"_attack\": 1", "\"_attack\": -1", "_attack"},
        {"a wave threshold below zero", "records/SpawnData.json", "\"_aliveForNextPhase\": 5",
         "\"_aliveForNextPhase\": -1", "_aliveForNextPhase"},
        {"a boss enemy that starts on the squad", "records/SpawnData.json", "\"_bossEnemyAhead\": 20",
         "\"_bossEnemyAhead\": 0", "_bossEnemyAhead"},
        {"a boss enemy that never reaches the squad", "records/SpawnData.json", "\"_bossEnemyReach\": 4",
         "\"_bossEnemyReach\": 0", "_bossEnemyReach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentFiles files = RealContent();
        if (std::string(c.what) == "a layout without a boss record") {
            // Drop the last layout's record.
            std::string& text = files.files["records/SpawnData.json"];
            // The search text includes the line break and indentation, so it depends on how the
            // file is laid out. Searching backwards finds the last such record.
            const size_t last = text.rfind("{\n      \"_enemiesToSpawn\"");
            ASSERT_NE(last, std::string::npos);
            // The erased range runs from the comma before the record to its closing brace, so the
            // list stays valid JSON and the refusal comes from the missing record, not from a
            // syntax error.
            const size_t comma = text.rfind(',', last);
            const size_t end = text.find('}', last);
            text.erase(comma, end + 1 - comma);
        } else if (std::string(c.what) == "an empty template list") {
            // Empty the wave record's template list.
            std::string& text = files.files["records/SpawnData.json"];
            // The boss layouts use the same field name, so the search first moves to "_spawnData"
            // and takes the list that follows it.
            const size_t list = text.find('[', text.find("\"_enemiesToSpawn\"", text.find("\"_spawnData\"")));
            ASSERT_NE(list, std::string::npos);
            text.erase(list + 1, text.find(']', list) - list - 1);
        } else if (std::string(c.what) == "a kill bonus without levels") {
            // The enemies read the first level for their kill money.
            std::string& text = files.files[c.file];
            const size_t list = text.find('[', text.find("\"upgradeLevels\""));
            ASSERT_NE(list, std::string::npos);
            // The range ends at the last bracket in the file, because the levels may contain
            // brackets of their own. This relies on no other list following upgradeLevels.
            text.erase(list + 1, text.rfind(']') - list - 1);
        } else {
            Edit(files, c.file, c.from, c.to);
        }
        const ContentCheckResult result = CheckContentFiles(files);
        ASSERT_FALSE(result.ok());
        // A refusal alone is not enough: the report must name both the file and the field, so a
        // case refused for some other reason still fails.
        EXPECT_NE(result.Report().find(c.file), std::string::npos) << result.Report();
        EXPECT_NE(result.Report().find(c.field), std::string::npos) << result.Report();
    }
}

}  // namespace
