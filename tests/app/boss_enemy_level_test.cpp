// Every tenth level on the real content, played by the built-in bot: the boss
// enemy comes along the track and the spawner alone decides the run. However
// it ends, it ends once: one result panel, one reported end, the boss title
// gone before the result shows, and the next scene comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/bot.h"
#include "engine/core/random.h"
#include "engine/services/analytics_reporter.h"
#include "engine/store/settings_store.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

bool On(const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); }

TEST(BossEnemyLevelTest, APlayedTenthLevelHasOneResultAndGoesOnToTheNextScreen) {
    struct Case {
        const char* what;
        int32_t money;  // to buy fire-rate steps with before the run
        uint32_t seed;
    };
    const Case cases[] = {
        {"a squad that fires fast enough shoots the boss enemy down", 100000, 1},
        {"a slow squad lets the boss enemy through", 0, 1},
    };
    bool sawWin = false, sawLoss = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copters_test::ContentWorld cw;
        ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
        SettingsStore::SetInt("Level", 9);
        SettingsStore::SetInt("LevelPassed", 10);
        SettingsStore::SetInt("Money", c.money);
        Random::InitState(c.seed);
        TestWorld& w = cw.w;
        Bot bot(cw.input, 1.0, c.seed);
        w.engine().LoadScene(0);
        ASSERT_TRUE(w.StepUntil([] { return UIInstance::instance.Get() != nullptr; }, 600));
        const ObjectId level = UIInstance::instance->Id();

        std::optional<std::string> line;
        int opened = 0;  // result panels switched on, counted each time one goes on
        bool wasWin = false, wasLose = false, wasChoose = false;
        bool titleOverResult = false;
        size_t titles = 0;  // the most boss titles on the screen at once
        bool nextScene = false;
        for (int frame = 0; frame < 60 * 240 && !nextScene; ++frame) {
            bot.BeforeFrame();
            w.Step();
            // The run's line, not the bot's notes on what it bought.
            if (auto l = bot.AfterFrame(); l && l->rfind("level ", 0) == 0 && !line) line = l;
            UIInstance* ui = UIInstance::instance.Get();
            if (!ui || ui->Id() != level) {
                nextScene = ui != nullptr;
                continue;
            }
            size_t shown = 0;
            for (const Transform* t : ui->transform()->children())
                shown += t->gameObject()->Name() == "BossTitle(Clone)";
            titles = std::max(titles, shown);
            const bool win = On(ui->winPanel), lose = On(ui->loosePanel), choose = On(ui->choosePanel);
            opened += (win && !wasWin) + (lose && !wasLose) + (choose && !wasChoose);
            if ((win || lose || choose) && SceneManager::GetActiveScene().Find("UI/BossTitle(Clone)"))
                titleOverResult = true;
            wasWin = win;
            wasLose = lose;
            wasChoose = choose;
        }
        ASSERT_TRUE(line) << "the bot reports the run";
        ASSERT_TRUE(nextScene) << "the next screen comes: " << *line;
        const bool won = line->rfind("level 10 (layout 9): won", 0) == 0;
        const bool lost = line->rfind("level 10 (layout 9): lost: the", 0) == 0;
        EXPECT_TRUE(won || lost) << *line;
        EXPECT_EQ(line->find("gave up"), std::string::npos) << *line;
        EXPECT_EQ(line->find("without a result"), std::string::npos) << *line;
        sawWin = sawWin || won;
        sawLoss = sawLoss || lost;

        EXPECT_EQ(opened, 1) << "one result panel: " << *line;
        EXPECT_EQ(titles, 1u) << "one fight: the finish line starts none of its own";
        EXPECT_FALSE(titleOverResult) << "the boss title is gone when the result shows";
        EXPECT_FALSE(SceneManager::GetActiveScene().Find("UI/BossTitle(Clone)"));
        EXPECT_EQ(LevelManager::_passedLevel, won ? 11 : 10) << *line;

        int ends = 0;
        std::string end;
        for (const AnalyticsEvent& e : AnalyticsReporter::Reported())
            if (e.event == "level_end") {
                ++ends;
                end = e.ToJsonLine();
            }
        EXPECT_EQ(ends, 1) << "one end reported: " << end;
        EXPECT_NE(end.find("\"level_number\":10"), std::string::npos) << end;
        EXPECT_NE(end.find(won ? "\"result\":\"win\"" : "\"result\":\"lose\""), std::string::npos) << end;
    }
    EXPECT_TRUE(sawWin && sawLoss) << "the cases play both ends of the fight";
}

}  // namespace
