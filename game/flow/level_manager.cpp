#include "game/flow/level_manager.h"

#include <charconv>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/device_info.h"
#include "engine/store/settings_store.h"
#include "game/analytics/analytics_events.h"
#include "game/flow/layout_list.h"
#include "game/flow/stored_time.h"
#include "game/shared/zone_progress.h"

using engine::SettingsStore;

namespace {

// Every report counts one lived session.
constexpr int kLivedSessions = 1;

// Shortest text that reads back as the same float, as the log line shows numbers.
std::string FloatText(float value) { return engine::ShortestText(value); }

// The lowest level number the rest of the save allows, for a "LevelPassed"
// that cannot be read. Taking such a counter as the first level would reset
// everything bought, so anything bought means level 2 at least, and a stored
// layout means at least the first level that shows it.
int32_t MendedPassedLevel() {
    int32_t level = 1;
    if (SettingsStore::HoldsInt("Level")) {
        const int32_t layout = SettingsStore::GetInt("Level", 0);
        const int32_t last = LevelManager::layoutCount - 1;
        // Layouts 1 to the one before the last come first at levels 2 on; the
        // last only by a draw, which starts with the level after it.
        if (layout >= 1 && layout < last) level = layout + 1;
        else if (layout == last && last >= 1) level = last + 2;
    }
    if (level < 2 && ZoneProgress::AnythingBought()) level = 2;
    return level;
}

int32_t ReadPassedLevel() {
    constexpr const char* kKey = "LevelPassed";
    if (SettingsStore::HasKey(kKey) && !SettingsStore::HoldsInt(kKey)) {
        // Text or past 32 bits: the store says what it holds and takes the mended number.
        const int32_t level = SettingsStore::GetInt(kKey, MendedPassedLevel());
        SettingsStore::SetInt(kKey, level);
        return level;
    }
    const int32_t stored = SettingsStore::GetInt(kKey, 1);
    if (stored < 1) {
        const int32_t level = MendedPassedLevel();
        engine::Log::Warning("Settings store: \"LevelPassed\" holds " + std::to_string(stored) +
                             ", not a level number; mended to level " + std::to_string(level) +
                             " from the rest of the save");
        SettingsStore::SetInt(kKey, level);
        return level;
    }
    if (stored > LevelManager::kMaxPassedLevel) {
        engine::Log::Warning("Settings store: \"LevelPassed\" holds " + std::to_string(stored) +
                             ", past the last level number; playing level " +
                             std::to_string(LevelManager::kMaxPassedLevel));
        return LevelManager::kMaxPassedLevel;
    }
    return stored;
}

}  // namespace

std::string LevelManager::LevelName(int32_t passedLevel) { return "Level " + std::to_string(passedLevel); }

int32_t LevelManager::NextLayout(int32_t numberOfLevel, int32_t passedLevel, int32_t layouts) {
    if (layouts <= 1) return 0;
    int32_t next = numberOfLevel + 1;
    // Once every layout but the last has been shown in turn, each level draws:
    // from the lower half when the next one would be past the middle, else from
    // the middle up to the last (for ten layouts, 1-5 and 5-9).
    const int32_t middle = MiddleLayout(layouts);
    if (passedLevel >= layouts)
        next = next >= middle + 1 ? engine::Random::Range(1, middle + 1) : engine::Random::Range(middle, layouts);
    return next;
}

int32_t LevelManager::FallbackLayout(int32_t passedLevel, int32_t layouts) {
    if (layouts <= 1) return 0;
    // The first levels always show the layouts but the last in turn; later ones draw.
    if (passedLevel <= 1) return 0;
    if (passedLevel < layouts) return passedLevel - 1;
    return engine::Random::Range(1, MiddleLayout(layouts) + 1);
}

void LevelManager::Awake() {
    // A reload ends a debug triple speed left over from before it.
    engine::Time::SetTimeScale(1.0f);
    engine::Application::SetTargetFrameRate(100000);

    // Looked up in this object's own scene, switched on or not: the scene is
    // still being switched on, in order, and the controller comes later.
    engine::Scene* scene = gameObject()->scene();
    const LayoutList* levels = scene ? scene->FindObjectOfType<LayoutList>(true) : nullptr;
    layoutCount = levels && levels->LayoutCount() > 0 ? levels->LayoutCount() : kDefaultLayoutCount;

    _passedLevel = ReadPassedLevel();
    _numberOfLevel = SettingsStore::GetInt("Level", 0);
    if (_numberOfLevel < 0 || _numberOfLevel >= layoutCount) {
        // Only a damaged or edited store gets here; the layout is kept so a
        // restart shows the same one again.
        const int32_t layout = FallbackLayout(_passedLevel);
        engine::Log::Warning("Settings store: \"Level\" holds " + std::to_string(_numberOfLevel) +
                             ", which names no layout (0 to " + std::to_string(layoutCount - 1) + "); showing layout " +
                             std::to_string(layout) + " for level " + std::to_string(_passedLevel));
        _numberOfLevel = layout;
        SettingsStore::SetInt("Level", _numberOfLevel);
    }

    if (_passedLevel == 1) {
        for (const engine::Ref<Upgradable>& u : upgradables) {
            if (!u) continue;
            for (UpgradeLevel& level : u->upgradeLevels) level.Level = 0;
        }
        if (copterStats) {
            copterStats->DamageIncrementer = 1;
            copterStats->FireRateIncrementer = 1;
            ZoneProgress::StoreCopterStats(*copterStats);
        }
        // The kept levels go back to 0 with the records, or the next start would bring them back.
        ZoneProgress::StoreZeroLevels();
    } else if (copterStats) {
        // Bought copter upgrades outlive a restart of the program.
        ZoneProgress::LoadCopterStats(*copterStats);
    }
}

void LevelManager::Start() {
    if (engine::SceneManager::ActiveSceneIndex() >= 1)
        AnalyticsEvents::SendLevelStart(_passedLevel, LevelName(_passedLevel), kLivedSessions);
}

void LevelManager::Update() {
    if (engine::Input::GetKeyDown(engine::Key::R)) {
        RestartLevel();
        return;
    }
    if (engine::Input::GetKeyDown(engine::Key::F11)) {
        engine::Time::SetTimeScale(scaled ? 1.0f : 3.0f);
        scaled = !scaled;
    }
}

void LevelManager::RestartLevel() {
    AnalyticsEvents::SendLevelEnd(_passedLevel, LevelName(_passedLevel), kLivedSessions, false);
    LoadScene(engine::SceneManager::ActiveSceneIndex());
}

void LevelManager::ShowAdd() {
    AnalyticsEvents::SendLevelEnd(_passedLevel, LevelName(_passedLevel), kLivedSessions, true);
    Next();
}

void LevelManager::Next() {
    // Never earlier than the stored moment: offline pay runs up to it, and a
    // clock put back must not hand that time out again.
    StoredTime::StoreNoEarlier(StoredTime::Now());
    _passedLevel += 1;
    _numberOfLevel = NextLayout(_numberOfLevel, _passedLevel);
    // The won level first: a program killed between the two writes then
    // replays a layout under the new number instead of losing the win.
    SettingsStore::SetInt("LevelPassed", _passedLevel);
    SettingsStore::SetInt("Level", _numberOfLevel);
    LoadScene(kGameScene);
}

void LevelManager::LoadScene(int buildIndex) { engine::SceneManager::LoadScene(buildIndex); }

eQualityLevel LevelManager::AutoChooseQualityLevel() {
    const int shaderLevel = engine::DeviceInfo::ShaderLevel();
    const int memory = engine::DeviceInfo::GraphicsMemoryMB();
    const int processors = engine::DeviceInfo::ProcessorCount();
    const int width = engine::DeviceInfo::ScreenWidth();
    const int height = engine::DeviceInfo::ScreenHeight();

    int score = shaderLevel < 10 ? 1000 : shaderLevel < 20 ? 1300 : shaderLevel < 30 ? 2000 : 3000;
    if (processors >= 6) score *= 3;
    else if (processors >= 3) score *= 2;
    if (memory >= 512) score *= 2;
    else if (memory <= 128) score /= 2;

    const float need = static_cast<float>(width * height + 120000) * 0.00003f;
    static constexpr float kFactor[6] = {5.0f, 30.0f, 80.0f, 130.0f, 200.0f, 320.0f};
    int level = 0;
    while (level < 5 && need * kFactor[level + 1] < static_cast<float>(score)) ++level;

    const auto quality = static_cast<eQualityLevel>(level);
    engine::Log::Info(std::to_string(width) + "x" + std::to_string(height) + " need " + FloatText(need) + " has " +
                      std::to_string(score) + " = " + std::string(engine::EnumNames<eQualityLevel>::Names()[level]) +
                      " level");
    return quality;
}
