#include "app/bot.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/flow/level_manager.h"
#include "game/squad/controller.h"
#include "game/squad/copter_stacking.h"
#include "game/track/gates_base.h"
#include "game/ui/offline_panel.h"
#include "game/ui/upgradable_ui.h"
#include "game/ui/ui_instance.h"

using namespace engine;

namespace {

Controllers::Controller* FindController() { return FindObjectOfType<Controllers::Controller>(); }

// A point on the lower half of the screen that no screen element covers.
std::optional<Vec2> FreePoint() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    for (float y : {0.3f, 0.4f, 0.2f, 0.5f})
        for (float x : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
            Vec2 p{w * x, h * y};
            if (UI::RaycastAll(p).empty()) return p;
        }
    return std::nullopt;
}

// Clicks the first interactable button under a switched-on panel.
bool ClickButtonIn(const Ref<GameObject>& panel) {
    if (!panel || !panel->activeInHierarchy()) return false;
    for (Button* b : panel->GetComponentsInChildren<Button>())
        if (b->IsInteractable()) {
            b->Click();
            return true;
        }
    return false;
}

int CopterCount() {
    Controllers::Controller* c = FindController();
    if (!c || !c->copterStacking) return 0;
    int n = 0;
    for (const auto& copter : c->copterStacking->GetAllCopters())
        if (copter) ++n;
    return n;
}

}  // namespace

Bot::Bot(InputSystem& input) : input_(input) {}

void Bot::BeforeFrame() {
    UIInstance* wallet = UIInstance::instance.Get();
    if (!wallet) return;  // the loading screen
    if (wallet->Id() != wallet_) {
        // A new game scene: the previous run (if any) has been reported.
        wallet_ = wallet->Id();
        phase_ = Phase::Waiting;
        sceneStart_ = Time::timeAsDouble();
        endSeen_ = -1;
        level_ = LevelManager::_passedLevel;
        layout_ = LevelManager::_numberOfLevel;
        moneyAtStart_ = wallet->money;
        if (pressed_) {
            input_.scripted().Release();
            pressed_ = false;
        }
    }
    const double now = Time::timeAsDouble();
    switch (phase_) {
        case Phase::Waiting:
            // Claim the offline money first, as a player would.
            if (wallet->offlinePanel && wallet->offlinePanel->gameObject()->activeInHierarchy()) {
                if (now - sceneStart_ > 3.5) ClickButtonIn(Ref<GameObject>(wallet->offlinePanel->gameObject()));
                return;
            }
            if (now - sceneStart_ > 0.5) StartRun();
            break;
        case Phase::Running:
            lastCopters_ = CopterCount();
            HandlePanels();
            if (phase_ == Phase::Running) Steer();
            break;
        case Phase::Ended:
            break;
    }
}

void Bot::StartRun() {
    std::optional<Vec2> p = FreePoint();
    if (!p) return;
    pointer_ = *p;
    input_.scripted().Press(pointer_);
    pressed_ = true;
    phase_ = Phase::Running;
    runStart_ = Time::timeAsDouble();
    lastCopters_ = CopterCount();
}

void Bot::Steer() {
    Controllers::Controller* c = FindController();
    if (!c || !c->_bottomMover || c->bottomMoveSpeed == 0.0f) return;
    Transform* player = c->transform();
    const float moverX = c->_bottomMover->localPosition().x;
    // The nearest good gate ahead, in the player's own frame.
    float target = 0.0f;
    float best = 1e9f;
    for (Collectible::GatesBase* g : Engine::Get().activeScene().FindObjectsOfType<Collectible::GatesBase>()) {
        if (g->_gatesType != Collectible::GatesType::Good) continue;
        Vec3 local = player->InverseTransformPoint(g->transform()->position());
        // The squad flies along the follower's forward; pieces behind it are gone.
        float ahead = local.z;
        if (ahead < 1.0f || ahead > 60.0f) continue;
        if (ahead < best) {
            best = ahead;
            target = local.x;
        }
    }
    target = Mathf::Clamp(target, c->boundLeft, c->boundRight);
    const float width = static_cast<float>(Screen::width());
    float step = (target - moverX) / c->bottomMoveSpeed * width;
    step = Mathf::Clamp(step, -12.0f, 12.0f);
    pointer_.x = Mathf::Clamp(pointer_.x + step, 1.0f, width - 1.0f);
    input_.scripted().MoveTo(pointer_);
}

void Bot::HandlePanels() {
    UIInstance* wallet = UIInstance::instance.Get();
    const double now = Time::timeAsDouble();
    const bool won = (wallet->winPanel && wallet->winPanel->activeInHierarchy()) ||
                     (wallet->choosePanel && wallet->choosePanel->activeInHierarchy());
    const bool lost = wallet->loosePanel && wallet->loosePanel->activeInHierarchy();
    Controllers::Controller* c = FindController();
    const bool stopped = c && c->PlayerSplines && !c->PlayerSplines->IsPlaying() && c->_gameStart;
    const bool overTime = now - runStart_ > kRunLimit;
    if (!won && !lost && !stopped && !overTime) {
        endSeen_ = -1;
        return;
    }
    if (endSeen_ < 0) endSeen_ = now;
    // Let the screens open and settle before pressing anything.
    if (now - endSeen_ < 1.5) return;
    if (pressed_) {
        input_.scripted().Release();
        pressed_ = false;
    }
    if (won) {
        outcome_ = "won";
        if (wallet->choosePanel && wallet->choosePanel->activeInHierarchy()) {
            ClickButtonIn(wallet->choosePanel);
            endSeen_ = now;  // the win panel opens next
            return;
        }
        if (ClickButtonIn(wallet->winPanel)) {
            pending_ = Describe("won");
            phase_ = Phase::Ended;
        }
    } else if (lost) {
        if (ClickButtonIn(wallet->loosePanel)) {
            pending_ = Describe("lost");
            phase_ = Phase::Ended;
        }
    } else {
        // The track ran out (or the run dragged on) with no result: restart, as R does.
        pending_ = Describe(overTime ? "gave up after the time limit" : "reached the end of the track without a result");
        input_.scripted().TapKey(Key::R);
        phase_ = Phase::Ended;
    }
}

std::string Bot::Describe(const char* outcome) const {
    const UIInstance* wallet = UIInstance::instance.Get();
    const int32_t money = wallet ? wallet->money : 0;
    char line[256];
    std::snprintf(line, sizeof line, "level %d (layout %d): %s; %d copters; money %d (%+d); %.1f s", level_, layout_,
                  outcome, lastCopters_, money, money - moneyAtStart_, Time::timeAsDouble() - runStart_);
    return line;
}

std::optional<std::string> Bot::AfterFrame() {
    std::optional<std::string> r;
    r.swap(pending_);
    return r;
}
