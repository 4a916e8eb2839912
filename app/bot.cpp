#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/bot_tap.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_boss.h"
#include "game/combat/finish_trigger.h"
#include "game/flow/level_manager.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/track/explodive_barrel.h"
#include "game/track/gates_base.h"
#include "game/track/obstacle_detector.h"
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

// Taps the first button under a switched-on panel that can take a tap now.
bool TapButtonIn(InputSystem& input, const Ref<GameObject>& panel) {
    if (!panel || !panel->activeInHierarchy()) return false;
    for (Button* b : panel->GetComponentsInChildren<Button>())
        if (TapButton(input, b)) return true;
    return false;
}

CopterStacking* FindSquad() {
    Controllers::Controller* c = FindController();
    if (c && c->copterStacking) return c->copterStacking.Get();
    return FindObjectOfType<CopterStacking>();
}

int CopterCount() {
    CopterStacking* squad = FindSquad();
    if (!squad) return 0;
    int n = 0;
    for (const auto& copter : squad->GetAllCopters())
        if (copter && !copter->Dying()) ++n;
    return n;
}

uint64_t IdKey(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }

template <class T>
T* Lookup(ObjectId id) {
    return dynamic_cast<T*>(Object::Find(id));
}

bool Gone(const Component* c) { return !c || !c->gameObject()->activeInHierarchy(); }

// Sideways room a copter needs beside its centre.
constexpr float kCopterHalfWidth = 0.45f;

}  // namespace

Bot::Bot(InputSystem& input) : input_(input), baseVisit_(input) {}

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
        baseVisit_.Reset();
        tally_ = Tally{};
        lossReason_.clear();
        enemies_.clear();
        bosses_.clear();
        barrels_.clear();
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
                // One tap, then a moment for the panel to close before another.
                if (now - sceneStart_ > 3.5 && now - lastTap_ > 0.5 &&
                    TapButtonIn(input_, Ref<GameObject>(wallet->offlinePanel->gameObject())))
                    lastTap_ = now;
                return;
            }
            if (now - sceneStart_ > 0.5) StartRun();
            break;
        case Phase::Running:
            Count();
            HandlePanels();
            if (phase_ == Phase::Running && !baseVisit_.Busy()) Steer();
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

void Bot::Count() {
    const int copters = CopterCount();
    if (endSeen_ < 0) lastCopters_ = copters;
    Scene& scene = Engine::Get().activeScene();

    // Barrels that went off since the last look, where they stood.
    std::vector<Vec3> blasts;
    for (auto it = barrels_.begin(); it != barrels_.end();) {
        if (Gone(Lookup<ExplodiveBarrel>(it->second.id))) {
            blasts.push_back(it->second.position);
            ++tally_.barrels;
            it = barrels_.erase(it);
        } else {
            ++it;
        }
    }
    for (ExplodiveBarrel* b : scene.FindObjectsOfType<ExplodiveBarrel>())
        barrels_[IdKey(b->Id())] = Seen{b->Id(), b->transform()->position()};

    for (ObstacleDetector* o : scene.FindObjectsOfType<ObstacleDetector>()) {
        if (o->enter && obstacles_.erase(IdKey(o->Id()))) ++tally_.obstacles;
        if (!o->enter) obstacles_[IdKey(o->Id())] = Seen{o->Id(), o->transform()->position()};
    }

    // An enemy that is gone was shot (its health ran out), blown up (a barrel went
    // off beside it) or spent on a copter.
    for (auto it = enemies_.begin(); it != enemies_.end();) {
        Enemy* e = Lookup<Enemy>(it->second.id);
        if (!Gone(e)) {
            ++it;
            continue;
        }
        bool blown = false;
        for (const Vec3& b : blasts)
            if (Vectors::Distance(b, it->second.position) <= ExplodiveBarrel::kRadius + 1.0f) blown = true;
        if (e && !e->Alive())
            ++tally_.shot;
        else if (blown)
            ++tally_.blown;
        else
            ++tally_.spent;
        it = enemies_.erase(it);
    }
    for (Enemy* e : scene.FindObjectsOfType<Enemy>())
        if (!e->boss) enemies_[IdKey(e->Id())] = Seen{e->Id(), e->transform()->position()};

    for (auto it = bosses_.begin(); it != bosses_.end();) {
        EnemyBoss* b = Lookup<EnemyBoss>(it->second.id);
        if (b && b->Alive()) {
            ++it;
            continue;
        }
        ++tally_.bosses;
        it = bosses_.erase(it);
    }
    for (EnemyBoss* b : scene.FindObjectsOfType<EnemyBoss>())
        if (b->Alive()) bosses_[IdKey(b->Id())] = Seen{b->Id(), b->transform()->position()};
}

float Bot::ChooseLane(const Ahead& ahead, const std::vector<float>& copterOffsets, float current, float left,
                      float right) {
    std::vector<float> offsets = copterOffsets;
    if (offsets.empty()) offsets.push_back(0.0f);
    // How far the nearest copter's lane is from x.
    auto lineUp = [&offsets](float lane, float x) {
        float d = std::numeric_limits<float>::infinity();
        for (float off : offsets) d = std::min(d, std::fabs(lane + off - x));
        return d;
    };
    auto nearest = [](const std::vector<Vec2>& list, float from, float to) -> const Vec2* {
        const Vec2* best = nullptr;
        for (const Vec2& p : list)
            if (p.y > from && p.y < to && (!best || p.y < best->y)) best = &p;
        return best;
    };
    // A good gate close ahead is the first call (it grows the squad), unless an
    // enemy is about to arrive; then the nearest enemy still far enough to be
    // shot down before it rams; then a gate further on; then a barrel.
    const Vec2* enemy = nearest(ahead.enemies, 3.5f, 24.0f);
    // Of the gates side by side at the nearest row, the one worth most.
    const Vec3* gate = nullptr;
    for (const Vec3& g : ahead.goodGates)
        if (g.y > 1.0f && g.y < 60.0f && (!gate || g.y < gate->y - 3.0f || (g.y < gate->y + 3.0f && g.z > gate->z)))
            gate = &g;
    const Vec2* barrel = nearest(ahead.barrels, 3.0f, 30.0f);
    auto aimCost = [&](float lane) {
        if (gate && gate->y < 15.0f && (!enemy || enemy->y > 5.0f))
            return std::fabs(lane - gate->x) + (enemy ? 0.3f * lineUp(lane, enemy->x) : 0.0f);
        if (enemy) return 1.5f * lineUp(lane, enemy->x) + (gate ? 0.2f * std::fabs(lane - gate->x) : 0.0f);
        if (gate) return std::fabs(lane - gate->x);
        if (barrel) return 0.5f * lineUp(lane, barrel->x);
        return 0.2f * std::fabs(lane - current);
    };
    float best = current;
    float bestCost = std::numeric_limits<float>::infinity();
    for (float x = left; x <= right + 1e-4f; x += 0.25f) {
        float cost = aimCost(x) + 0.05f * std::fabs(x - current);
        for (const Vec3& o : ahead.obstacles) {
            if (o.y < -1.0f || o.y > 18.0f) continue;
            for (float off : offsets)
                if (std::fabs(x + off - o.x) < o.z + kCopterHalfWidth) cost += 100.0f;
        }
        // Too close to shoot down in time: keep every copter out of its way.
        for (const Vec2& e : ahead.enemies) {
            if (e.y < -1.0f || e.y > 3.5f) continue;
            for (float off : offsets)
                if (std::fabs(x + off - e.x) < 1.8f) cost += 30.0f;
        }
        // The squad's detector takes a gate where its centre passes.
        for (const Vec2& g : ahead.badGates)
            if (g.y > 0.0f && g.y < 20.0f && std::fabs(x - g.x) < 2.0f) cost += 20.0f;
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

void Bot::Steer() {
    Controllers::Controller* c = FindController();
    if (!c || !c->_bottomMover || c->bottomMoveSpeed == 0.0f) return;
    Transform* player = c->transform();
    Scene& scene = Engine::Get().activeScene();
    const float moverX = c->_bottomMover->localPosition().x;
    auto local = [player](const Vec3& world) { return player->InverseTransformPoint(world); };

    Ahead ahead;
    for (Collectible::GatesBase* g : scene.FindObjectsOfType<Collectible::GatesBase>()) {
        Vec3 p = local(g->transform()->position());
        if (g->_gatesType == Collectible::GatesType::Bad) {
            ahead.badGates.push_back({p.x, p.z});
            continue;
        }
        // What its labels promise: more copters first, then a higher rank, then more shots.
        float worth = 1.0f;
        switch (g->_increaceType) {
            case Collectible::IncreaceType::IncrementCopterCount: worth = 4.0f + static_cast<float>(g->multiply); break;
            case Collectible::IncreaceType::IncrementCopterRank: worth = 3.0f; break;
            case Collectible::IncreaceType::DoubleShot: worth = 2.5f; break;
            case Collectible::IncreaceType::SpreadShot: worth = 2.0f; break;
            case Collectible::IncreaceType::ShootSpeed: worth = 1.0f + 0.1f * static_cast<float>(g->multiply); break;
        }
        ahead.goodGates.push_back({p.x, p.z, worth});
    }
    for (ObstacleDetector* o : scene.FindObjectsOfType<ObstacleDetector>()) {
        if (o->enter) continue;  // it has had its copter
        float half = 1.0f;
        Vec3 centre = o->transform()->position();
        if (auto* box = o->gameObject()->GetComponent<BoxCollider>()) {
            half = 0.5f * box->size.x * std::fabs(o->transform()->lossyScale().x);
            centre = o->transform()->TransformPoint(box->center);
        }
        Vec3 p = local(centre);
        ahead.obstacles.push_back({p.x, p.z, half});
    }
    for (Enemy* e : scene.FindObjectsOfType<Enemy>()) {
        Vec3 p = local(e->transform()->position());
        ahead.enemies.push_back({p.x, p.z});
    }
    for (ExplodiveBarrel* b : scene.FindObjectsOfType<ExplodiveBarrel>()) {
        if (!b->Alive()) continue;
        Vec3 p = local(b->transform()->position());
        ahead.barrels.push_back({p.x, p.z});
    }
    std::vector<float> offsets;
    if (CopterStacking* squad = FindSquad())
        for (const auto& copter : squad->GetAllCopters())
            if (copter && !copter->Dying()) offsets.push_back(local(copter->transform()->position()).x - moverX);

    const float target = ChooseLane(ahead, offsets, moverX, c->boundLeft, c->boundRight);
    const float width = static_cast<float>(Screen::width());
    float step = (target - moverX) / c->bottomMoveSpeed * width;
    // A quick flick, as a player dodging would make; no jump across the screen.
    step = Mathf::Clamp(step, -40.0f, 40.0f);
    pointer_.x = Mathf::Clamp(pointer_.x + step, 1.0f, width - 1.0f);
    input_.scripted().MoveTo(pointer_);
}

std::string Bot::WhyLost() const {
    if (level_ % 10 == 0)
        for (Enemy* e : Engine::Get().activeScene().FindObjectsOfType<Enemy>())
            if (e->boss) return "the boss enemy got through";
    if (FinishTrigger* f = FindObjectOfType<FinishTrigger>())
        if (!f->enemyBosses.empty() && CopterCount() > 0) return "a boss reached the squad";
    if (CopterCount() == 0) return "every copter was lost";
    return "the lose screen opened";
}

void Bot::HandlePanels() {
    UIInstance* wallet = UIInstance::instance.Get();
    const double now = Time::timeAsDouble();
    if (baseVisit_.Busy()) {
        baseVisit_.Step();
        endSeen_ = now;  // the win panel opens after NEXT
        return;
    }
    const bool won = (wallet->winPanel && wallet->winPanel->activeInHierarchy()) ||
                     (wallet->choosePanel && wallet->choosePanel->activeInHierarchy());
    const bool lost = wallet->loosePanel && wallet->loosePanel->activeInHierarchy();
    Controllers::Controller* c = FindController();
    const bool stopped = c && c->PlayerSplines && !c->PlayerSplines->IsPlaying() && c->_gameStart;
    const bool overTime = now - runStart_ > kRunLimit;
    // Past the finish line the fight decides, however still the squad stands.
    FinishTrigger* finish = FindObjectOfType<FinishTrigger>();
    const bool atFinish = finish && finish->spawner;
    if (!won && !lost && !overTime && (!stopped || atFinish)) {
        endSeen_ = -1;
        return;
    }
    if (endSeen_ < 0) endSeen_ = now;
    // Why, judged when the lose screen shows, before anything else changes.
    if (lost && lossReason_.empty()) lossReason_ = WhyLost();
    // Let the screens open and settle before pressing anything.
    if (now - endSeen_ < 1.5) return;
    if (pressed_) {
        // Lift the steering finger first; the tap on a button comes on a later frame.
        input_.scripted().Release();
        pressed_ = false;
        return;
    }
    // A tap lands over the next two frames: give it time before tapping again.
    if (now - lastTap_ < 0.5) return;
    if (won) {
        if (wallet->choosePanel && wallet->choosePanel->activeInHierarchy()) {
            if (baseVisit_.Begin()) return;
            if (TapButtonIn(input_, wallet->choosePanel)) {
                lastTap_ = now;
                endSeen_ = now;  // the win panel opens next
            }
            return;
        }
        if (TapButtonIn(input_, wallet->winPanel)) {
            lastTap_ = now;
            ReportAfterTap(level_ % 10 == 0 ? "won: the boss enemy and its waves are down" : "won: every boss is down");
            phase_ = Phase::Ended;
        }
    } else if (lost) {
        if (TapButtonIn(input_, wallet->loosePanel)) {
            lastTap_ = now;
            ReportAfterTap("lost: " + lossReason_);
            phase_ = Phase::Ended;
        }
    } else {
        // The track ran out (or the run dragged on) with no result: restart, as R does.
        pending_ = Describe(overTime ? "lost: gave up after the time limit"
                                     : "lost: reached the end of the track without a result");
        input_.scripted().TapKey(Key::R);
        phase_ = Phase::Ended;
    }
}

std::string Bot::Describe(const std::string& outcome) const {
    const UIInstance* wallet = UIInstance::instance.Get();
    const int32_t money = wallet ? wallet->money : 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "level %d (layout %d): %s; %.1f s; kills %d (%d shot, %d blown up, %d bosses), %d spent on copters, "
                  "%d lost to obstacles, %d barrels; %d copters left; money %d (%+d)",
                  level_, layout_, outcome.c_str(), Time::timeAsDouble() - runStart_, tally_.Kills(), tally_.shot,
                  tally_.blown, tally_.bosses, tally_.spent, tally_.obstacles, tally_.barrels, lastCopters_, money,
                  money - moneyAtStart_);
    if (!baseVisit_.summary().empty()) return std::string(line) + "; " + baseVisit_.summary();
    return line;
}

void Bot::ReportAfterTap(const std::string& outcome) {
    tapOutcome_ = outcome;
    // The press lands on the next frame and the click on the one after.
    framesToReport_ = 2;
}

std::optional<std::string> Bot::AfterFrame() {
    if (tapOutcome_ && --framesToReport_ <= 0) {
        pending_ = Describe(*tapOutcome_);
        tapOutcome_.reset();
    }
    std::optional<std::string> r;
    r.swap(pending_);
    return r;
}
