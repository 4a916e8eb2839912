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
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_boss.h"
#include "game/combat/finish_trigger.h"
#include "game/flow/level_manager.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/detector.h"
#include "game/track/explodive_barrel.h"
#include "game/track/gates_base.h"
#include "game/track/obstacle_detector.h"
#include "game/ui/offline_panel.h"
#include "game/ui/ui_instance.h"
#include "game/ui/upgradable_ui.h"

using namespace engine;

namespace {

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

uint64_t IdKey(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }

// The object an id was taken from, while it lives: ids are generational, so a live id
// names that very object and its type is known without asking.
template <class T>
T* Lookup(ObjectId id) {
    return static_cast<T*>(Object::Find(id));
}

bool Gone(const Component* c) { return !c || !c->gameObject()->activeInHierarchy(); }

// Sideways room a copter needs beside its centre.
constexpr float kCopterHalfWidth = 0.45f;

// Room kept beyond the touching distance of a bad gate, for the squad's lag behind the finger.
constexpr float kBadGateMargin = 0.2f;
// A gate row that has come this close (along the track, either side) overlaps the
// detector or is about to: the detector's half depth and the gate's, with room.
constexpr float kGateRowNear = 1.0f;
// Within this far ahead, getting to a lane on the other side of a bad gate would carry the
// squad through it on the way.
constexpr float kGateRowCrossing = 2.0f;
// The finger's most travel in one frame: a quick flick, as a player dodging would make, no
// jump across the screen. While a gate row passes the detector the squad moves at most
// kFlickAtGateRow units a frame, so it cannot sweep from one gate of a row into the next.
constexpr float kFlickPixels = 40.0f;
constexpr float kFlickAtGateRow = 0.1f;

// How far along the track (behind the squad below zero, ahead above) each kind of
// thing can sway the choice of lane. The bot looks no further than these.
constexpr float kGoodGateFrom = 1.0f, kGoodGateTo = 60.0f;
constexpr float kBadGateTo = 20.0f;  // from -kGateRowNear
constexpr float kObstacleFrom = -1.0f, kObstacleTo = 18.0f;
constexpr float kEnemyFrom = -1.0f, kEnemyClose = 3.5f, kEnemyTo = 24.0f;
constexpr float kBarrelFrom = 3.0f, kBarrelTo = 30.0f;

// Written as the negation of "before or beyond" so a point the lane choice would still
// weigh is never dropped, whatever its value.
bool Within(float z, float from, float to) { return !(z < from || z > to); }

Vec3 InPlayerFrame(Transform* player, const Vec3& world) { return player->InverseTransformPoint(world); }

}  // namespace

Bot::Bot(InputSystem& input, double skill, uint64_t seed, UpgradePins pins)
    : input_(input), skill_(std::clamp(skill, 0.0, 1.0)), pins_(pins), random_(seed ^ 0x6a09e667f3bcc908ull),
      baseVisit_(input), upgradeBuy_(input) {
    upgradeBuy_.Hold(pins.damage > 0, pins.fireRate > 0);
}

double Bot::Random() {
    // splitmix64: small, and the same numbers on every platform.
    uint64_t z = (random_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// The scene's one active component of type T, or nothing while it is switched
// off: found once, and looked for again only when it is gone (or not found yet).
// A scene has one of each; the copies that stay off are the layouts' templates.
// One that is gone for good (the finish takes the steering away) is looked for
// twice a second, not on every frame.
template <class T>
T* Bot::Keep(Kept<T>& kept) {
    if (T* t = kept.ref.Get()) return t->IsActiveAndEnabled() ? t : nullptr;
    const double now = Time::timeAsDouble();
    if (now < kept.retryAt) return nullptr;
    kept.ref = FindObjectOfType<T>();
    if (!kept.ref) kept.retryAt = now + 0.5;
    return kept.ref.Get();
}

Controllers::Controller* Bot::Controller() { return Keep(controller_); }

CopterStacking* Bot::Squad() {
    Controllers::Controller* c = Controller();
    if (c && c->copterStacking) return c->copterStacking.Get();
    return Keep(squad_);
}

FinishTrigger* Bot::Finish() { return Keep(finish_); }

Detector* Bot::GateDetector() { return Keep(detector_); }

int Bot::CopterCount() {
    CopterStacking* squad = Squad();
    if (!squad) return 0;
    int n = 0;
    for (const auto& copter : squad->GetAllCopters())
        if (copter && !copter->Dying()) ++n;
    return n;
}

void Bot::Look() {
    // The scene's type index holds each kind's components in scene order (objects as
    // listed, then each object's components), the order a pass over the scene gives,
    // so only the few components of these kinds are visited.
    const Scene& scene = Engine::Get().activeScene();
    scene.FindObjectsOfType(sight_.enemies);
    scene.FindObjectsOfType(sight_.bosses);
    scene.FindObjectsOfType(sight_.barrels);
    scene.FindObjectsOfType(sight_.obstacles);
    scene.FindObjectsOfType(sight_.gates);
}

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
        upgradeBuy_.Reset();
        // Before the run starts: its riders and bosses take their health from the held damage step.
        ApplyUpgradePins(pins_);
        tally_ = Tally{};
        lossReason_.clear();
        lastTaker_.clear();
        enemies_.clear();
        bosses_.clear();
        barrels_.clear();
        obstacles_.clear();
        sight_ = Sight{};
        lastCopters_ = 0;
        mostCopters_ = 0;
        resultAt_ = -1;
        controller_ = {};
        squad_ = {};
        finish_ = {};
        detector_ = {};
        if (pressed_) {
            input_.scripted().Release();
            pressed_ = false;
        }
    }
    const double now = Time::timeAsDouble();
    switch (phase_) {
        case Phase::Waiting:
            // Each tap on a button lets the bot wait a while longer.
            if (now - std::max(sceneStart_, lastTap_) > kScreenLimit) {
                GiveUp("the run could not be started");
                return;
            }
            // Claim the offline money first, as a player would.
            if (wallet->offlinePanel && wallet->offlinePanel->gameObject()->activeInHierarchy()) {
                // One tap, then a moment for the panel to close before another.
                if (now - sceneStart_ > 3.5 && now - lastTap_ > 0.5 &&
                    TapButtonIn(input_, Ref<GameObject>(wallet->offlinePanel->gameObject())))
                    lastTap_ = now;
                return;
            }
            if (now - sceneStart_ > 0.5 && !upgradeBuy_.Step(now, lastTap_)) StartRun();
            if (std::optional<std::string> notice = upgradeBuy_.TakeNotice()) pending_ = std::move(notice);
            break;
        case Phase::Running:
            Look();
            Count();
            HandlePanels();
            if (phase_ == Phase::Running && !baseVisit_.Busy()) Steer();
            break;
        case Phase::Ended:
            // The line is given; the next scene should come of the tap or of R.
            if (now - endedAt_ > kScreenLimit) {
                char note[160];
                std::snprintf(note, sizeof note,
                              "bot: no next screen %.0f s after level %d (layout %d) ended; restarting with R",
                              kScreenLimit, level_, layout_);
                pending_ = note;
                input_.scripted().TapKey(Key::R);
                endedAt_ = now;
            }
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
    nextDecision_ = runStart_;
    lastCopters_ = CopterCount();
    mostCopters_ = lastCopters_;
}

void Bot::Count() {
    const int copters = CopterCount();
    if (endSeen_ < 0 && resultAt_ < 0) {
        lastCopters_ = copters;
        mostCopters_ = std::max(mostCopters_, copters);
    }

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
    for (ExplodiveBarrel* b : sight_.barrels) barrels_[IdKey(b->Id())] = Seen{b->Id(), b->transform()->position()};

    for (ObstacleDetector* o : sight_.obstacles) {
        if (o->enter && obstacles_.erase(IdKey(o->Id()))) {
            ++tally_.obstacles;
            lastTaker_ = "obstacle";
        }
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
        if (e && !e->Alive()) ++tally_.shot;
        else if (blown) ++tally_.blown;
        else {
            ++tally_.spent;
            lastTaker_ = "rider";
        }
        it = enemies_.erase(it);
    }
    for (Enemy* e : sight_.enemies)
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
    for (EnemyBoss* b : sight_.bosses)
        if (b->Alive()) bosses_[IdKey(b->Id())] = Seen{b->Id(), b->transform()->position()};
}

float Bot::ChooseLane(const Ahead& ahead, const std::vector<float>& copterOffsets, float current, float left,
                      float right) {
    // No copters: lane up the squad's centre.
    static const std::vector<float> centreOnly{0.0f};
    const std::vector<float>& offsets = copterOffsets.empty() ? centreOnly : copterOffsets;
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
    const Vec2* enemy = nearest(ahead.enemies, kEnemyClose, kEnemyTo);
    // Of the gates side by side at the nearest row, the one worth most.
    const Vec3* gate = nullptr;
    for (const Vec3& g : ahead.goodGates)
        if (g.y > kGoodGateFrom && g.y < kGoodGateTo &&
            (!gate || g.y < gate->y - 3.0f || (g.y < gate->y + 3.0f && g.z > gate->z)))
            gate = &g;
    const Vec2* barrel = nearest(ahead.barrels, kBarrelFrom, kBarrelTo);
    auto aimCost = [&](float lane) {
        if (gate && gate->y < 15.0f && (!enemy || enemy->y > 5.0f))
            return std::fabs(lane - gate->x) + (enemy ? 0.3f * lineUp(lane, enemy->x) : 0.0f);
        if (enemy) return 1.5f * lineUp(lane, enemy->x) + (gate ? 0.2f * std::fabs(lane - gate->x) : 0.0f);
        if (gate) return std::fabs(lane - gate->x);
        if (barrel) return 0.5f * lineUp(lane, barrel->x);
        return 0.2f * std::fabs(lane - current);
    };
    // Enemies are mostly still far off: the lanes need the look at close ones only when there are any.
    const bool enemyClose = std::any_of(ahead.enemies.begin(), ahead.enemies.end(),
                                        [](const Vec2& e) { return !(e.y < kEnemyFrom || e.y > kEnemyClose); });
    float best = current;
    float bestCost = std::numeric_limits<float>::infinity();
    for (float x = left; x <= right + 1e-4f; x += 0.25f) {
        float cost = aimCost(x) + 0.05f * std::fabs(x - current);
        for (const Vec3& o : ahead.obstacles) {
            if (o.y < kObstacleFrom || o.y > kObstacleTo) continue;
            for (float off : offsets)
                if (std::fabs(x + off - o.x) < o.z + kCopterHalfWidth) cost += 100.0f;
        }
        // Too close to shoot down in time: keep every copter out of its way.
        if (enemyClose)
            for (const Vec2& e : ahead.enemies) {
                if (e.y < kEnemyFrom || e.y > kEnemyClose) continue;
                for (float off : offsets)
                    if (std::fabs(x + off - e.x) < 1.8f) cost += 30.0f;
            }
        // The squad's detector takes a bad gate wherever it overlaps the gate's volume,
        // until the row is behind it; close to the row, the way over counts too.
        for (const Vec3& g : ahead.badGates) {
            if (g.y <= -kGateRowNear || g.y >= kBadGateTo) continue;
            const float reach = g.z + kBadGateMargin;
            const bool inside = std::fabs(x - g.x) < reach;
            const bool farSide =
                g.y < kGateRowCrossing && std::fabs(current - g.x) >= reach && (x - g.x) * (current - g.x) < 0.0f;
            if (inside || farSide) cost += 20.0f;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

void Bot::MeasureDetector(Transform* player, float moverX, float& offset, float& half) {
    offset = 0.0f;
    half = 0.5f;
    if (Detector* d = GateDetector()) {
        Vec3 centre = d->transform()->position();
        if (auto* box = d->gameObject()->GetComponent<BoxCollider>()) {
            half = 0.5f * box->size.x * std::fabs(d->transform()->lossyScale().x);
            centre = d->transform()->TransformPoint(box->center);
        }
        offset = InPlayerFrame(player, centre).x - moverX;
    }
}

bool Bot::PlaceGates(Transform* player) {
    bool atGateRow = false;
    gatesAt_.clear();
    for (Collectible::GatesBase* g : sight_.gates) {
        gatesAt_.push_back(InPlayerFrame(player, g->transform()->position()));
        if (std::fabs(gatesAt_.back().z) < kGateRowNear) atGateRow = true;
    }
    return atGateRow;
}

void Bot::SteerTo(const Controllers::Controller& c, float moverX, float target, bool atGateRow) {
    const float width = static_cast<float>(Screen::width());
    // Bounds on the finger's travel this frame, in pixels.
    float flick = kFlickPixels;
    if (atGateRow) flick = std::min(flick, kFlickAtGateRow / std::fabs(c.bottomMoveSpeed) * width);
    float step = (target - moverX) / c.bottomMoveSpeed * width;
    step = Mathf::Clamp(step, -flick, flick);
    pointer_.x = Mathf::Clamp(pointer_.x + step, 1.0f, width - 1.0f);
    input_.scripted().MoveTo(pointer_);
}

void Bot::GatherGates(Transform* player, float detectorOffset, float detectorHalf) {
    Ahead& ahead = ahead_;
    for (size_t i = 0; i < sight_.gates.size(); ++i) {
        Collectible::GatesBase* g = sight_.gates[i];
        Vec3 p = gatesAt_[i];
        if (g->_gatesType == Collectible::GatesType::Bad) {
            // The gate's volume, as wide as the gate's content makes it.
            float half = 2.0f;
            if (g->_listener)
                if (auto* box = g->_listener->gameObject()->GetComponent<BoxCollider>()) {
                    Transform* t = g->_listener->transform();
                    half = 0.5f * box->size.x * std::fabs(t->lossyScale().x);
                    p = InPlayerFrame(player, t->TransformPoint(box->center));
                }
            if (Within(p.z, -kGateRowNear, kBadGateTo))
                ahead.badGates.push_back({p.x - detectorOffset, p.z, half + detectorHalf});
            continue;
        }
        if (!Within(p.z, kGoodGateFrom, kGoodGateTo)) continue;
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
}

void Bot::GatherHazards(Transform* player) {
    Ahead& ahead = ahead_;
    for (ObstacleDetector* o : sight_.obstacles) {
        if (o->enter) continue;  // it has had its copter
        float half = 1.0f;
        Vec3 centre = o->transform()->position();
        if (auto* box = o->gameObject()->GetComponent<BoxCollider>()) {
            half = 0.5f * box->size.x * std::fabs(o->transform()->lossyScale().x);
            centre = o->transform()->TransformPoint(box->center);
        }
        Vec3 p = InPlayerFrame(player, centre);
        if (Within(p.z, kObstacleFrom, kObstacleTo)) ahead.obstacles.push_back({p.x, p.z, half});
    }
    for (Enemy* e : sight_.enemies) {
        Vec3 p = InPlayerFrame(player, e->transform()->position());
        if (Within(p.z, kEnemyFrom, kEnemyTo)) ahead.enemies.push_back({p.x, p.z});
    }
    for (ExplodiveBarrel* b : sight_.barrels) {
        if (!b->Alive()) continue;
        Vec3 p = InPlayerFrame(player, b->transform()->position());
        if (Within(p.z, kBarrelFrom, kBarrelTo)) ahead.barrels.push_back({p.x, p.z});
    }
}

void Bot::GatherCopterOffsets(Transform* player, float moverX) {
    std::vector<float>& offsets = offsets_;
    offsets.clear();
    if (CopterStacking* squad = Squad())
        for (const auto& copter : squad->GetAllCopters())
            if (copter && !copter->Dying())
                offsets.push_back(InPlayerFrame(player, copter->transform()->position()).x - moverX);
}

void Bot::Steer() {
    Controllers::Controller* c = Controller();
    if (!c || !c->_bottomMover || c->bottomMoveSpeed == 0.0f) return;
    Transform* player = c->transform();
    const float moverX = c->_bottomMover->localPosition().x;
    // Where the squad's centre must be for the detector's to be over x, and the detector's half width.
    float detectorOffset = 0.0f;
    float detectorHalf = 0.5f;
    MeasureDetector(player, moverX, detectorOffset, detectorHalf);
    // A gate row is passing the detector now. Where each gate is, is kept for the lanes below.
    const bool atGateRow = PlaceGates(player);
    // Below full skill the bot looks where to go only now and then (a slower
    // reaction the weaker it is), and then with a chance of one minus its skill
    // picks a lane at random instead: at skill 0 a random walk across the track.
    if (skill_ < 1.0) {
        const double now = Time::timeAsDouble();
        if (now < nextDecision_) return SteerTo(*c, moverX, heldTarget_, atGateRow);
        nextDecision_ = now + 0.1 + 0.6 * (1.0 - skill_);
        if (Random() >= skill_) {
            heldTarget_ = c->boundLeft + static_cast<float>(Random()) * (c->boundRight - c->boundLeft);
            return SteerTo(*c, moverX, heldTarget_, atGateRow);
        }
    }
    // Only what lies within the lane choice's reach goes in; the lists keep their room between frames.
    ahead_.goodGates.clear();
    ahead_.badGates.clear();
    ahead_.obstacles.clear();
    ahead_.enemies.clear();
    ahead_.barrels.clear();
    GatherGates(player, detectorOffset, detectorHalf);
    GatherHazards(player);
    GatherCopterOffsets(player, moverX);

    heldTarget_ = ChooseLane(ahead_, offsets_, moverX, c->boundLeft, c->boundRight);
    SteerTo(*c, moverX, heldTarget_, atGateRow);
}

std::string Bot::WhyLost() {
    if (level_ % 10 == 0)
        for (Enemy* e : sight_.enemies)
            if (e->boss) return "the boss enemy got through";
    if (FinishTrigger* f = Finish())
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
    // The run is over when a result shows; the screens after it (the base too) are not its time.
    if ((won || lost) && resultAt_ < 0) resultAt_ = now;
    Controllers::Controller* c = Controller();
    const bool stopped = c && c->PlayerSplines && !c->PlayerSplines->IsPlaying() && c->_gameStart;
    const bool overTime = now - runStart_ > static_cast<double>(kRunLimit);
    // Past the finish line the fight decides, however still the squad stands.
    FinishTrigger* finish = Finish();
    const bool atFinish = finish && finish->spawner;
    if (!won && !lost && !overTime && (!stopped || atFinish)) {
        endSeen_ = -1;
        return;
    }
    if (endSeen_ < 0) endSeen_ = now;
    // Why, judged when the lose screen shows, before anything else changes.
    if (lost && lossReason_.empty()) lossReason_ = WhyLost();
    // A panel whose button never takes a tap (covered, never interactable) must
    // not hold the bot for ever: restart as R does and say so.
    if (now - endSeen_ > kScreenLimit) {
        GiveUp(lost ? "the lose panel's button could not be tapped" : "the win panel's button could not be tapped");
        return;
    }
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
            // Held zone levels: paying the load into the base would change them.
            if (!pins_.AnyZone() && baseVisit_.Begin()) return;
            if (TapButtonIn(input_, wallet->choosePanel)) {
                lastTap_ = now;
                endSeen_ = now;  // the win panel opens next
            }
            return;
        }
        if (TapButtonIn(input_, wallet->winPanel)) {
            lastTap_ = now;
            ReportAfterTap(true, level_ % 10 == 0 ? "the boss enemy and its waves are down" : "every boss is down");
            phase_ = Phase::Ended;
        }
    } else if (lost) {
        if (TapButtonIn(input_, wallet->loosePanel)) {
            lastTap_ = now;
            ReportAfterTap(false, lossReason_);
            phase_ = Phase::Ended;
        }
    } else {
        // The track ran out (or the run dragged on) with no result: restart, as R does.
        pending_ = Describe(false, overTime ? "gave up after the time limit"
                                            : "reached the end of the track without a result");
        input_.scripted().TapKey(Key::R);
        phase_ = Phase::Ended;
        endedAt_ = now;
    }
}

void Bot::GiveUp(const std::string& why) {
    if (pressed_) {
        input_.scripted().Release();
        pressed_ = false;
    }
    char limit[32];
    std::snprintf(limit, sizeof limit, " in %.0f s", kScreenLimit);
    pending_ = Describe(false, "gave up: " + why + limit);
    input_.scripted().TapKey(Key::R);
    phase_ = Phase::Ended;
    endedAt_ = Time::timeAsDouble();
}

std::string Bot::Describe(bool won, const std::string& why) {
    const UIInstance* wallet = UIInstance::instance.Get();
    // What the level leaves in the save: a claimed reward is stored before the wallet counts it up.
    const int32_t money = wallet ? SettingsStore::GetInt(UIInstance::kMoneyKey, wallet->money) : 0;
    const double end = resultAt_ >= 0 ? resultAt_ : Time::timeAsDouble();
    const double seconds = phase_ == Phase::Waiting ? 0.0 : end - runStart_;
    LevelRecord r;
    r.level = level_;
    r.layout = layout_;
    r.won = won;
    r.why = why;
    r.seconds = seconds;
    r.coptersMost = mostCopters_;
    r.coptersEnd = lastCopters_;
    r.kills = tally_.Kills();
    r.rammed = tally_.spent;
    r.obstacleHits = tally_.obstacles;
    // A fight lost to a boss, else whatever took the last copter.
    if (!won) r.lostTo = why.find("boss") != std::string::npos ? "boss" : lastTaker_;
    r.moneyBefore = moneyAtStart_;
    r.moneyAfter = money;
    r.paidAtBase = baseVisit_.paid();
    r.upgradesBought = upgradeBuy_.bought() + baseVisit_.bought();
    r.upgrades = upgradeBuy_.boughtText();
    r.upgradesCost = upgradeBuy_.spent();
    if (!baseVisit_.boughtText().empty()) r.upgrades += (r.upgrades.empty() ? "" : "; ") + baseVisit_.boughtText();
    record_ = r;
    const std::string outcome = (won ? "won: " : "lost: ") + why;
    char line[512];
    std::snprintf(line, sizeof line,
                  "level %d (layout %d): %s; %.1f s; kills %d (%d shot, %d blown up, %d bosses), %d spent on copters, "
                  "%d lost to obstacles, %d barrels; %d copters left; money %d (%+d)",
                  level_, layout_, outcome.c_str(), seconds, tally_.Kills(), tally_.shot, tally_.blown, tally_.bosses,
                  tally_.spent, tally_.obstacles, tally_.barrels, lastCopters_, money, money - moneyAtStart_);
    std::string text = line;
    if (upgradeBuy_.bought() > 0)
        text += "; bought " + upgradeBuy_.boughtText() + " for " + std::to_string(upgradeBuy_.spent());
    if (!baseVisit_.summary().empty()) text += "; " + baseVisit_.summary();
    return text;
}

void Bot::ReportAfterTap(bool won, const std::string& why) {
    tapOutcome_ = Outcome{won, why};
    endedAt_ = Time::timeAsDouble();
    // The press lands on the next frame and the click on the one after.
    framesToReport_ = 2;
}

std::optional<std::string> Bot::AfterFrame() {
    if (tapOutcome_ && --framesToReport_ <= 0) {
        pending_ = Describe(tapOutcome_->won, tapOutcome_->why);
        tapOutcome_.reset();
    }
    std::optional<std::string> r;
    r.swap(pending_);
    return r;
}

std::optional<LevelRecord> Bot::TakeRecord() {
    std::optional<LevelRecord> r;
    r.swap(record_);
    return r;
}
