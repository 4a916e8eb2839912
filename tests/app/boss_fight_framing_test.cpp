// The boss fight on the real content, played by the built-in bot, as the main
// camera shows it: once the fight's view has blended in, the boss stands in
// the middle third of the screen and big enough to read, both the arena's
// boss of the first level and the boss enemy riding in on the tenth.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/bot.h"
#include "engine/core/random.h"
#include "engine/render/scene/camera.h"
#include "engine/store/settings_store.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_boss.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

// The boss on the field now: the arena's, or the boss enemy of a tenth level.
Transform* BossOnTheField() {
    for (EnemyBoss* b : SceneManager::GetActiveScene().FindObjectsOfType<EnemyBoss>())
        if (b->gameObject()->activeInHierarchy()) return b->transform();
    for (Enemy* e : SceneManager::GetActiveScene().FindObjectsOfType<Enemy>())
        if (e->boss && e->gameObject()->activeInHierarchy()) return e->transform();
    return nullptr;
}

bool RunDecided() { return UIInstance::instance && UIInstance::instance->Result() != UIInstance::RunResult::None; }

TEST(BossFightFramingTest, TheBossStandsInTheMiddleThirdAndReadsBig) {
    const struct {
        const char* what;
        int32_t level, passed, money;
    } cases[] = {
        {"the first level's arena boss", 0, 0, 0},
        // Money for fire rate, so the fight lasts while the boss enemy rides in.
        {"the tenth level's boss enemy", 9, 10, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        copters_test::ContentWorld cw;
        ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
        SettingsStore::SetInt("Level", c.level);
        SettingsStore::SetInt("LevelPassed", c.passed);
        SettingsStore::SetInt("Money", c.money);
        Random::InitState(7);
        TestWorld& w = cw.w;
        Bot bot(cw.input, 1.0, 7);
        w.engine().LoadScene(0);
        auto step = [&] {
            bot.BeforeFrame();
            w.Step();
            bot.AfterFrame();
        };
        int frame = 0;
        for (; frame < 60 * 180 && !BossOnTheField(); ++frame) step();
        ASSERT_NE(BossOnTheField(), nullptr) << "the bot reaches the fight";
        // The view blends over from the run's.
        for (int i = 0; i < 90; ++i) step();

        float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
        float smallest = std::numeric_limits<float>::max();
        int seen = 0;
        for (int i = 0; i < 60 * 4; ++i) {
            step();
            Transform* boss = BossOnTheField();
            Camera* cam = Camera::main();
            if (!boss || !cam || RunDecided()) break;
            // The boss's middle, and how tall a unit of its height is on the screen.
            const Vec3 feet = boss->position(), up(0, boss->lossyScale().y, 0);
            const Vec3 middle = cam->WorldToViewportPoint(feet + up * 1.5f);
            const float unit = cam->WorldToViewportPoint(feet + up * 2.0f).y - cam->WorldToViewportPoint(feet + up).y;
            lowest = std::min(lowest, middle.y);
            highest = std::max(highest, middle.y);
            smallest = std::min(smallest, unit);
            EXPECT_GT(middle.x, 1.0f / 3.0f);
            EXPECT_LT(middle.x, 2.0f / 3.0f);
            ++seen;
        }
        ASSERT_GT(seen, 60) << "a second of the fight at least";
        EXPECT_GT(lowest, 1.0f / 3.0f) << "the boss's middle stays in the middle third";
        EXPECT_LT(highest, 2.0f / 3.0f) << "the boss's middle stays in the middle third";
        // The run's old view showed the arena's boss at 0.0085 of the screen's height a unit.
        EXPECT_GT(smallest, 0.011f) << "a unit of the boss's height is a good share of the screen";
    }
}

}  // namespace
