#pragma once
// LevelManager: the level counters and their storage, the first-level reset of
// the upgrade records, restart and advance, the debug keys and the device
// quality estimate. Bought copter upgrades are read back from the settings store.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/core/world_value.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/upgradable.h"

enum class eQualityLevel { VeryLow = 0, Low = 1, Medium = 2, High = 3, VeryHigh = 4, Ultra = 5 };
COPTERS_ENUM(eQualityLevel, "VeryLow", "Low", "Medium", "High", "VeryHigh", "Ultra");

class LevelManager : public engine::Component {
public:
    // Index of the layout to show, from 0 to one below layoutCount; also the
    // index into every per-level list.
    static inline engine::WorldValue<int32_t> _numberOfLevel{0};
    // The level number as the player sees it, counting from 1.
    static inline engine::WorldValue<int32_t> _passedLevel{1};

    // The number of layouts: the length of the scene's LevelController list,
    // read at set-up; a scene without one keeps the game's ten.
    static constexpr int32_t kDefaultLayoutCount = 10;
    static inline engine::WorldValue<int32_t> layoutCount{kDefaultLayoutCount};
    // The build index of the game scene.
    static constexpr int kGameScene = 1;
    // The highest level number read from the store: one below the 32-bit limit,
    // so advancing from it still fits.
    static constexpr int32_t kMaxPassedLevel = std::numeric_limits<int32_t>::max() - 1;

    std::vector<engine::Ref<Upgradable>> upgradables;
    engine::Ref<CopterStatsData> copterStats;
    bool scaled = false;

    template <class V>
    void Fields(V& v) {
        v("upgradables", upgradables);
        v("copterStats", copterStats);
        v("scaled", scaled);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    static void RestartLevel();
    static void ShowAdd();
    static void Next();
    static void LoadScene(int buildIndex);

    eQualityLevel AutoChooseQualityLevel();

    // "Level 12" for the twelfth level.
    static std::string LevelName(int32_t passedLevel);
    // The layout shown after `numberOfLevel`, when the player reaches `passedLevel`,
    // with `layouts` layouts.
    static int32_t NextLayout(int32_t numberOfLevel, int32_t passedLevel, int32_t layouts = layoutCount);
    // A layout the advance rule could have given for `passedLevel`, for a stored
    // "Level" that names none.
    static int32_t FallbackLayout(int32_t passedLevel, int32_t layouts = layoutCount);
    // The first layout of the upper draw; the lower draw ends just past it.
    static int32_t MiddleLayout(int32_t layouts) { return layouts / 2; }
};
