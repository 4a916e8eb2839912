/*
 * Gives a test a complete two-scene program made in code, which it starts, steps and inspects
 * through object paths. The constructor makes the ten track layouts and registers a builder for
 * both scenes; Launch or LoadGame then asks the engine to load one, and stepping the world carries
 * it out. A builder wires its components by raw pointer to the fixture's records and layouts, so
 * successive builds of the game scene share the same records. The accessors look objects up by the
 * names the builders gave them, so a renamed object must be renamed in its path too. Settings such
 * as pointerSweeps and buildExtra are read while the game scene is being built, so they must be
 * set before it loads.
 */
#pragma once
// The game scene's flow and screens, built in code as the game's content lays
// them out: the level manager with its records, the wallet's canvas and
// panels, the reward screen, the upgrade buttons, the level controller with
// ten short layouts and their track followers, the progress bar and the
// reporting object. Scene 0 is the loading screen, scene 1 the game.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/record.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/services/analytics_reporter.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/testing/test_world.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/analytics/analytics_events.h"
#include "game/flow/custom_button.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_progress.h"
#include "game/flow/loading_cs.h"
#include "game/flow/stored_time.h"
#include "game/level/level_controller.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/upgradable.h"
#include "game/ui/money_routine.h"
#include "game/ui/money_show.h"
#include "game/ui/moving_button.h"
#include "game/ui/offline_panel.h"
#include "game/ui/open_win_panel_button.h"
#include "game/ui/ui_instance.h"
#include "game/ui/upgradable_ui.h"

namespace copters_test {

// The shared tuning records, authored as the game's content has them.
struct GameRecords {
    // Held by pointer so that the address handed to the level manager and the upgrade buttons
    // stays the same from one scene build to the next.
    std::unique_ptr<CopterStatsData> copterStats = std::make_unique<CopterStatsData>();
    // The 100 is the amount the reward screen multiplies: with the pointer in the centre the offer
    // is 5 times 100, or 500. Changing it changes the sums the flow tests expect.
    std::unique_ptr<Upgradable> winBonus = Make("WinBonus", 100, 20);
    std::unique_ptr<Upgradable> offlineBonus = Make("OfflineBonus", 10, 5);
    std::unique_ptr<Upgradable> killBonus = Make("EnemyKillBonus", 2, 1);

    static std::unique_ptr<Upgradable> Make(std::string name, int32_t show, int32_t add) {
        auto u = std::make_unique<Upgradable>();
        u->SetName(std::move(name));
        u->ZoneCost = 50;
        UpgradeLevel level;
        level.GateTitle = "BONUS";
        level.UpgradeCost = 20;
        level.IncrementUpgradeCost = 10;
        level.LevelShow = show;
        level.LevelAdd = add;
        // Both steps are copies of one value, so going from the first step to the second changes
        // none of these authored figures.
        u->upgradeLevels = {level, level};
        return u;
    }
    // Hands out borrowed pointers; GameRecords keeps ownership. The order here is the order in
    // which the level manager's list is filled.
    std::vector<Upgradable*> All() const { return {winBonus.get(), offlineBonus.get(), killBonus.get()}; }
};

class GameFixture {
public:
    static constexpr int kLayouts = 10;
    static constexpr float kTrackLength = 40.0f;

    engine::TestWorld world;
    // These references are bound while the fixture is being constructed, and members are
    // initialised in the order they are declared, so world has to stay above them.
    engine::TweenManager& tweens = world.tweens();
    engine::InputSystem& input = world.input();
    engine::UiSystem& uiSystem = world.ui();
    GameRecords records;
    // How many times each scene was built.
    int loadingBuilds = 0;
    int gameBuilds = 0;

    GameFixture() {
        // Set before either scene can be built, so code that asks StoredTime for the present
        // moment starts from a fixed value and not from the machine's clock.
        StoredTime::SetNowForTests(StoredTime::Moment{std::chrono::seconds{1798000000}});
        for (int i = 0; i < kLayouts; ++i) {
            engine::GameObject* layout = world.engine().templates().CreateGameObject("Layout " + std::to_string(i));
            // Spaces the layouts 100 units apart along x, so layout 3 stands at x = 300 and their
            // tracks don't overlap.
            layout->transform()->SetLocalPosition({100.0f * static_cast<float>(i), 0, 0});
            // Three points on a straight line, at z = 0, 20 and 40, in the layout's own space;
            // distance along the track is therefore simply z.
            engine::BuildTrack(*layout, {{0, 0, 0}, {0, 0, kTrackLength / 2}, {0, 0, kTrackLength}});
            layouts.push_back(layout);
        }
        // The builders capture this fixture by address, so it must stay where it was constructed
        // for as long as a scene may still load.
        world.engine().SetScene(0, {"Loading", [this](engine::Scene& s) { BuildLoading(s); }});
        world.engine().SetScene(1, {"Game", [this](engine::Scene& s) { BuildGame(s); }});
    }

    // Starts the program on the loading screen, as the game does.
    void Launch() { world.engine().LoadScene(0); }
    // Straight into the game scene, skipping the loading screen.
    void LoadGame() { world.engine().LoadScene(1); }
    // Runs until the pending scene switch has happened.
    void StepThroughLoad() {
        // Steps once before looking at the flag, because a click may need a step before it turns
        // into a load request. If nothing is pending after that step the method returns at once,
        // so it doesn't wait for a load that comes after a delay; use StepUntil on gameBuilds for
        // that.
        world.Step();
        while (world.engine().IsLoadPending()) world.Step();
    }

    // Asks for the active scene at the time of the call. A pointer obtained before a reload
    // belongs to the earlier build, so look the object up again afterwards.
    engine::GameObject* Find(const std::string& path) const {
        return engine::SceneManager::GetActiveScene().Find(path);
    }
    template <class T>
    T* Get(const std::string& path) const {
        // A missing object and a missing component both give null, and the accessors below pass
        // that on unchanged.
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    UIInstance* wallet() const { return Get<UIInstance>("UI"); }
    LevelManager* manager() const { return Get<LevelManager>("LevelManager"); }
    engine::Text* moneyLabel(int i) const { return Get<engine::Text>("UI/Money " + std::to_string(i)); }
    engine::GameObject* winPanel() const { return Find("UI/WinPanel"); }
    engine::GameObject* losePanel() const { return Find("UI/LosePanel"); }
    engine::GameObject* choosePanel() const { return Find("UI/ChoosePanel"); }
    MoneyRoutine* reward() const { return Get<MoneyRoutine>("UI/WinPanel/Reward"); }
    engine::RectTransform* pointer() const { return Get<engine::RectTransform>("UI/WinPanel/Reward/Bar/Pointer"); }
    engine::Button* claim() const { return Get<engine::Button>("UI/WinPanel/Reward/Claim"); }
    UpgradableUI* damageButton() const { return Get<UpgradableUI>("UI/UpgradePanel/UpgrButtons/Damage"); }
    UpgradableUI* fireRateButton() const { return Get<UpgradableUI>("UI/UpgradePanel/UpgrButtons/FireRate"); }
    // Takes the layout number, 0 to kLayouts - 1; any other number names no track.
    engine::SplineFollower* follower(int i) const {
        return Get<engine::SplineFollower>("Tracks/Track " + std::to_string(i));
    }
    // Events reported since the world began, by name.
    static std::vector<engine::AnalyticsEvent> Reported(const std::string& name = {}) {
        std::vector<engine::AnalyticsEvent> out;
        // Copies the matching events in the order they were reported, so a test can index the
        // result. Without a name nothing is filtered out.
        for (const auto& e : engine::AnalyticsReporter::Reported())
            if (name.empty() || e.event == name) out.push_back(e);
        return out;
    }

    // Indexed by layout number. BuildGame reads all kLayouts entries, so the constructor must have
    // filled the list before the game scene loads.
    std::vector<engine::GameObject*> layouts;

private:
    template <class T>
    static T* Ui(engine::GameObject* go, engine::Vec2 pos = {0, 0}, engine::Vec2 size = {200, 100}) {
        // Makes sure the rectangle exists before the component is added, and reuses one that is
        // already there. Position and size are written on every call, so a second call on the same
        // object without them puts it back to the defaults.
        auto* rect = go->GetComponent<engine::RectTransform>();
        if (!rect) rect = go->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(pos);
        // Returns a component of this type that is already on the object instead of adding a
        // duplicate.
        return go->GetComponent<T>() ? go->GetComponent<T>() : go->AddComponent<T>();
    }
    static engine::GameObject* Child(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                                     bool active = true) {
        // A null parent makes a root object. The active state is set before the caller adds
        // components, so those of a hidden panel are added to an object that is already inactive.
        engine::GameObject* go = s.CreateGameObject(name, parent ? parent->transform() : nullptr);
        go->SetActive(active);
        return go;
    }

    void BuildLoading(engine::Scene& s) {
        ++loadingBuilds;
        engine::GameObject* canvas = Child(s, "Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* label = Child(s, "Loading", canvas);
        Ui<engine::Text>(label);
        label->AddComponent<LoadingCS>();
    }

    void BuildGame(engine::Scene& s) {
        // Reloading the game keeps the scene index at 1, so the index can't show that a reload
        // took place; tests wait for this count to grow instead.
        ++gameBuilds;
        Child(s, "Analytics", nullptr)->AddComponent<AnalyticsEvents>();

        auto* manager = Child(s, "LevelManager", nullptr)->AddComponent<LevelManager>();
        for (Upgradable* u : records.All()) manager->upgradables.push_back(u);
        manager->copterStats = records.copterStats.get();

        // The wallet's canvas and its panels.
        engine::GameObject* canvas = Child(s, "UI", nullptr);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        auto* wallet = canvas->AddComponent<UIInstance>();
        for (int i = 0; i < 2; ++i)
            wallet->_moneyText.push_back(Ui<engine::Text>(Child(s, "Money " + std::to_string(i), canvas), {0, 900}));
        // The same record that comes first in the manager's list, so an upgrade made through
        // either is seen by both.
        wallet->_winLevel = records.winBonus.get();

        engine::GameObject* upgradePanel = Child(s, "UpgradePanel", canvas);
        wallet->_upgradePanel = upgradePanel;
        engine::GameObject* upgrButtons = Child(s, "UpgrButtons", upgradePanel);
        wallet->upgrButtons = upgrButtons;
        const char* buttonNames[] = {"Damage", "FireRate"};
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* go = Child(s, buttonNames[i], upgrButtons);
            // Places the buttons side by side at x = -200 and x = 200.
            auto* button = Ui<engine::Button>(go, {-200.0f + 400.0f * static_cast<float>(i), -700});
            go->AddComponent<engine::Image>();
            auto* up = go->AddComponent<UpgradableUI>();
            up->_button = button;
            up->_costText = Ui<engine::Text>(Child(s, "Cost", go));
            up->_upgradeText = Ui<engine::Text>(Child(s, "Step", go));
            up->_statsData = records.copterStats.get();
            // Must follow the order of buttonNames, or the object called Damage would raise the
            // fire rate.
            up->_upgradeType = i == 0 ? UpgradeType::Damage : UpgradeType::FireRate;
            wallet->_upgradeButtons.push_back(up);
        }

        // The win panel carries the reward screen.
        engine::GameObject* win = Child(s, "WinPanel", canvas, false);
        // The panel itself is built inactive while its children stay active in themselves, so
        // activating the panel is enough to bring up the reward screen.
        wallet->winPanel = win;
        engine::GameObject* rewardGo = Child(s, "Reward", win);
        auto* reward = Ui<MoneyRoutine>(rewardGo, {0, 0}, {1080, 1920});
        reward->back = Ui<engine::Image>(Child(s, "Back", rewardGo), {0, 0}, {1080, 1920});
        // Starts fully transparent and takes no raycasts, so it can't catch a press meant for the
        // claim button.
        reward->back->color.a = 0.0f;
        reward->back->raycastTarget = false;
        engine::GameObject* bar = Child(s, "Bar", rewardGo);
        Ui<engine::Image>(bar, {0, 200}, {600, 60});
        engine::GameObject* pointerGo = Child(s, "Pointer", bar);
        Ui<engine::Image>(pointerGo, {0, 0}, {20, 80});
        auto* sweep = pointerGo->AddComponent<engine::TweenAnimation>();
        sweep->animationType = engine::TweenAnimationType::AnchorPos;
        // Half of the 600-wide bar: the pointer starts at x = 0, the centre, and its sweep reaches
        // the right end.
        sweep->endValueV2 = {300, 0};
        sweep->duration = 1.0f;
        sweep->loops = -1;
        sweep->loopType = engine::LoopType::Yoyo;
        sweep->ease = engine::Ease::Linear;
        // Copied once per build, so changing pointerSweeps later has no effect until the game
        // scene is built again.
        sweep->autoPlay = pointerSweeps;
        reward->tweenAnimation = sweep;
        reward->moneyText = Ui<engine::Text>(Child(s, "Offer", rewardGo), {0, 400});
        engine::GameObject* claimGo = Child(s, "Claim", rewardGo);
        Ui<engine::Button>(claimGo, {0, -500}, {400, 150});
        claimGo->AddComponent<engine::Image>();
        reward->movingButton = claimGo->AddComponent<MovingButton>();
        reward->movingButton->needShow = true;
        reward->movingButton->movingDirection = MovingDirection::Down;
        // One inactive template serves both the reward screen and MoneyShow. Its name matters,
        // because the flow tests count its clones by that name.
        engine::GameObject* icon = Child(s, "MoneyIcon", canvas, false);
        Ui<engine::Image>(icon, {0, 0}, {60, 60})->raycastTarget = false;
        reward->moneyTemplate = icon->GetComponent<engine::RectTransform>();
        // Needs the wallet's labels to have been created above; the first one is where the icons
        // fly to.
        reward->moveTarget = wallet->_moneyText[0]->GetComponent<engine::RectTransform>();

        engine::GameObject* lose = Child(s, "LosePanel", canvas, false);
        wallet->loosePanel = lose;
        engine::GameObject* restart = Child(s, "Restart", lose);
        Ui<engine::Button>(restart, {0, -300});
        restart->AddComponent<CustomButton>()->_type = TypeOfButton::Restart;

        engine::GameObject* choose = Child(s, "ChoosePanel", canvas, false);
        wallet->choosePanel = choose;
        engine::GameObject* chooseClaim = Child(s, "CLAIM", choose);
        Ui<engine::Button>(chooseClaim, {0, -300});
        chooseClaim->AddComponent<OpenWinPanelButton>();

        engine::GameObject* offline = Child(s, "OfflinePanel", canvas, false);
        // The panel and its claim button both start at zero scale, so activating the panel is not
        // enough to make them visible; they must also be scaled up.
        offline->transform()->SetLocalScale(engine::Vec3(0.0f));
        auto* panel = Ui<OfflinePanel>(offline, {0, 0}, {800, 800});
        panel->bonusText = Ui<engine::Text>(Child(s, "Bonus", offline));
        engine::GameObject* offlineClaim = Child(s, "Claim", offline);
        offlineClaim->transform()->SetLocalScale(engine::Vec3(0.0f));
        panel->claimButton = Ui<engine::Button>(offlineClaim, {0, -250});
        wallet->offlinePanel = panel;

        engine::GameObject* moneyShowGo = Child(s, "MoneyShow", canvas);
        auto* moneyShow = Ui<MoneyShow>(moneyShowGo);
        moneyShow->moneyTemplate = icon->GetComponent<engine::RectTransform>();
        moneyShow->moveTarget = wallet->_moneyText[0]->GetComponent<engine::RectTransform>();

        engine::GameObject* progressGo = Child(s, "Progress", canvas);
        auto* progress = Ui<LevelProgress>(progressGo, {0, 800}, {600, 40});
        for (int i = 0; i < 2; ++i)
            progress->leveltext.push_back(Ui<engine::Text>(Child(s, "Level " + std::to_string(i), progressGo)));
        progress->fillImage = Ui<engine::Image>(Child(s, "Fill", progressGo), {0, 0}, {600, 40});
        progress->fillImage->fillAmount = 0.0f;

        // The level's layout, its track followers and the base.
        auto* levelController = Child(s, "LevelController", nullptr)->AddComponent<LevelController>();
        engine::GameObject* tracks = Child(s, "Tracks", nullptr);
        for (int i = 0; i < kLayouts; ++i) {
            auto* f = Child(s, "Track " + std::to_string(i), tracks)->AddComponent<engine::SplineFollower>();
            // The follower stays at the start of its track until something tells it to play.
            f->autoPlay = false;
            f->followSpeed = 5.0f;
            f->startPercent = 0.0f;
            f->offset = {0.0f, 1.0f};
            // Follower and layout are added in the same pass, so one index picks a matching pair.
            // The follower gets no spline here; the flow test expects it to have one after the
            // scene has run a step.
            levelController->spline.push_back(f);
            levelController->levels.push_back(layouts[static_cast<size_t>(i)]);
        }
        engine::GameObject* base = Child(s, "Base", nullptr);
        base->AddComponent<engine::SplineFollower>()->autoPlay = false;
        levelController->meta = base->transform();
        levelController->progress = progress;
        // Comes last so that the callback finds the whole scene in place and wired, and runs again
        // at each rebuild.
        if (buildExtra) buildExtra(s, *levelController);
    }

public:
    // Whether the reward bar's pointer sweeps by itself (tests place it by hand).
    bool pointerSweeps = false;
    // Adds what a test needs to the game scene (the player, a second wallet...).
    std::function<void(engine::Scene&, LevelController&)> buildExtra;
};

}  // namespace copters_test
