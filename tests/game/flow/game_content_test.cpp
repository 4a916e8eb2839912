// The game's own content: the loading and game scenes, the test layouts and
// the tuning records pass the content checks and play from the loading
// screen into the first level and on to the second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/physics/physics_types.h"
#include "engine/render/scene/render_types.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "engine/spline/spline_types.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_types.h"
#include "game/game_types.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;

namespace {

// Every test here calls this before it checks or loads content, since the component names in the
// files can only be matched to types that are registered.
void RegisterTypes() {
    RegisterEngineTypes();
    RegisterGameTypes();
    InstallContentSeams();
}

// The game's whole content folder, as the program reads it.
ContentFiles FlowContent() {
    std::vector<ContentError> errors;
    ContentFiles all = ContentFiles::Read(std::filesystem::path(COPTERS_SOURCE_DIR) / "content", errors);
    EXPECT_TRUE(errors.empty()) << ContentCheckResult{errors, {}, {}}.Report();
    return all;
}

TEST(GameContentTest, TheFlowsScenesLayoutsAndRecordsHold) {
    RegisterTypes();
    ContentFiles files = FlowContent();
    ASSERT_TRUE(files.files.count("scenes/Game.json"));
    ASSERT_TRUE(files.files.count("scenes/Loading.json"));
    const ContentCheckResult result = CheckContentFiles(files);
    EXPECT_TRUE(result.ok()) << result.Report();
}

TEST(GameContentTest, ALayoutDroppedFromTheLevelListIsRefusedUntilItsFileGoesToo) {
    RegisterTypes();
    ContentFiles files = FlowContent();
    std::string& game = files.files["scenes/Game.json"];
    const std::string last = "\"prefab:Level9\"";
    const size_t at = game.find(last);
    ASSERT_NE(at, std::string::npos);
    // Drop the tenth layout: "prefab:Level8", "prefab:Level9" -> "prefab:Level8".
    const size_t comma = game.rfind(',', at);
    game.erase(comma, at + last.size() - comma);
    const ContentCheckResult result = CheckContentFiles(files);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.Report().find("layouts/Level9.json: no scene of build.json places or names layout 'Level9'"),
              std::string::npos)
        << result.Report();
    // Without the file the game has nine layouts; the longer lists are no fault.
    files.files.erase("layouts/Level9.json");
    const ContentCheckResult nine = CheckContentFiles(files);
    EXPECT_TRUE(nine.ok()) << nine.Report();
}

TEST(GameContentTest, ALinkTheGameNeedsIsRefusedWithItsFileAndPlaceWhenMissing) {
    struct Case {
        const char* file;
        const char* link;      // the reference as the file holds it, cleared to null
        const char* expected;  // the start of the report's line
    };
    const Case cases[] = {
        {"prefabs/PlayerSquad.json", R"("copterStacking": "/BottomMover/Squad#CopterStacking")",
         "prefabs/PlayerSquad.json: children[2].components[0].copterStacking: must be set"},
        {"prefabs/PlayerSquad.json", R"("mover": "/BottomMover/Copters")",
         "prefabs/PlayerSquad.json: children[1].components[0].mover: must be set"},
        {"prefabs/Copter0.json", R"("_firePoint": "/Copter0/FirePoint")",
         "prefabs/Copter0.json: components[0].copterBase._firePoint: must be set"},
        {"prefabs/Gate.json", R"("_listener": "/Gate/Volume#CollisionListener")",
         "prefabs/Gate.json: components[0]._listener: must be set"},
        {"scenes/Game.json", R"("player": "/Player#Controller")", "scenes/Game.json: "},
    };
    RegisterTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Starts from unchanged content for each case, so exactly one link is missing at a time.
        ContentFiles files = FlowContent();
        std::string& text = files.files[c.file];
        const size_t at = text.find(c.link);
        ASSERT_NE(at, std::string::npos);
        const std::string link(c.link);
        // Keeps the quotes: the link for mover yields "mover" with its quotes, and the text
        // becomes "mover": null. Further down the first and last characters are cut off to get the
        // bare name that the report uses.
        const std::string field = link.substr(0, link.find(':'));
        text.replace(at, link.size(), field + ": null");
        const ContentCheckResult result = CheckContentFiles(files);
        ASSERT_FALSE(result.ok());
        const std::string report = result.Report();
        const std::string name = field.substr(1, field.size() - 2);
        bool found = false;
        for (const ContentError& e : result.errors) {
            const std::string line = e.ToString();
            // Both parts must be in the same error line. For Game.json the expected start is only
            // the file name, so the second condition is what ties the error to the cleared field.
            if (line.rfind(c.expected, 0) == 0 && line.find(name + ": must be set") != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << report;
    }
}

TEST(GameContentTest, TheProgramPlaysFromTheLoadingScreenToTheSecondLevel) {
    RegisterTypes();
    TestWorld w;
    const ContentCheckResult loaded = LoadContentFiles(FlowContent());
    ASSERT_TRUE(loaded.ok()) << loaded.Report();

    w.engine().LoadScene(0);
    ASSERT_TRUE(w.StepUntil([] { return SceneManager::ActiveSceneIndex() == 1; }, 120));
    w.Step();
    Scene& s = SceneManager::GetActiveScene();
    EXPECT_NE(s.Find("Level0(Clone)"), nullptr);
    EXPECT_NE(s.Find("Tracks/Track 0/Player"), nullptr);
    EXPECT_FALSE(s.Find("UI/UpgradePanel/UpgrButtons")->activeSelf());
    EXPECT_EQ(s.Find("UI/TopBar/Money")->GetComponent<Text>()->text, "0");
    ASSERT_EQ(AnalyticsReporter::Reported().size(), 1u);
    EXPECT_EQ(AnalyticsReporter::Reported()[0].event, "level_start");

    // Won on the first layout: the reward screen pays what it shows at the press.
    ASSERT_TRUE(UIInstance::instance);
    UIInstance::instance->Win(0.5f);
    w.StepSeconds(1.7f);
    ASSERT_TRUE(s.Find("UI/WinPanel")->activeSelf());
    const std::string offer = s.Find("UI/WinPanel/Reward/Offer")->GetComponent<Text>()->text;
    const int base = UIInstance::instance->LevelGettedMoney();
    EXPECT_TRUE(offer == std::to_string(base) || offer == std::to_string(2 * base) || offer == std::to_string(5 * base))
        << offer;
    s.Find("UI/WinPanel/Reward/Claim")->GetComponent<Button>()->Click();
    EXPECT_EQ(SettingsStore::GetInt("Money"), std::stoi(offer));
    // The icons burst out where the amount stands and fly over the screen:
    // the amount is drawn above every one of them all the while.
    const Graphic* amount = s.Find("UI/WinPanel/Reward/Offer")->GetComponent<Text>();
    size_t flown = 0;
    for (int burst = 1; burst <= 10; ++burst) {
        w.StepSeconds(0.1f);
        const std::vector<Graphic*> drawn = UI::GraphicsInDrawOrder();
        const auto amountAt = std::find(drawn.begin(), drawn.end(), amount);
        ASSERT_NE(amountAt, drawn.end());
        for (auto g = amountAt; g != drawn.end(); ++g)
            EXPECT_NE((*g)->gameObject()->Name(), "MoneyIcon(Clone)") << "burst " << burst;
        flown = static_cast<size_t>(std::count_if(drawn.begin(), drawn.end(), [](const Graphic* g) {
            return g->gameObject()->Name() == "MoneyIcon(Clone)";
        }));
    }
    EXPECT_GE(flown, 27u) << "the icons are drawn";
    ASSERT_TRUE(w.StepUntil([] { return LevelManager::_passedLevel == 2; }, 200));
    w.Step();
    Scene& next = SceneManager::GetActiveScene();
    EXPECT_NE(next.Find("Level1(Clone)"), nullptr);
    EXPECT_TRUE(next.Find("UI/UpgradePanel/UpgrButtons")->activeSelf());
    EXPECT_EQ(next.Find("UI/TopBar/Money")->GetComponent<Text>()->text, offer);

    // Won on a later layout: the choose panel says what CLAIM pays, as it is
    // when the panel opens (the win bonus may have been raised since the level began).
    Text* pay = next.Find("UI/ChoosePanel/Pay")->GetComponent<Text>();
    UIInstance::instance->CheckLevel();
    EXPECT_EQ(pay->text, "+" + std::to_string(UIInstance::instance->LevelGettedMoney()));
    next.Find("UI/ChoosePanel")->SetActive(false);
    UIInstance::instance->_winLevel->upgradeLevels[0].Level += 1;
    UIInstance::instance->CheckLevel();
    EXPECT_EQ(pay->text, "+" + std::to_string(UIInstance::instance->LevelGettedMoney()));
    EXPECT_GT(UIInstance::instance->LevelGettedMoney(), base);
    UIInstance::instance->_winLevel->upgradeLevels[0].Level -= 1;
    UnloadContent();
}

}  // namespace
