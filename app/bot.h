#pragma once
// The built-in bot: plays the game through the same input a person gives.
// It buys copter upgrades it can afford, taps to start a run, steers toward the good gates ahead and around the
// obstacles, lines the squad up on enemies and barrels when nothing else
// calls, claims a won level's reward, restarts a lost one, and reports one
// line per finished run: the result and why, the time, the kills and the money.
// Its skill runs from 1 (its best) down to 0, which steers at random but still
// taps through the screens: a weak player who still plays the whole loop.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/bot_base_visit.h"
#include "app/bot_upgrade_buy.h"
#include "app/level_record.h"
#include "app/upgrade_pins.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {
class InputSystem;
class Transform;
}  // namespace engine
namespace Controllers {
class Controller;
}
namespace Collectible {
class GatesBase;
}
class CopterStacking;
class Detector;
class Enemy;
class EnemyBoss;
class ExplodiveBarrel;
class FinishTrigger;
class ObstacleDetector;

class Bot {
public:
    // skill: 1 plays its best, 0 steers at random; seed drives the bot's own
    // random choices (the game's random source is left alone), so a run repeats.
    // pins: upgrades held at a step (--upgrade-steps); the bot buys none of them.
    explicit Bot(engine::InputSystem& input, double skill = 1.0, uint64_t seed = 1, UpgradePins pins = {});

    // Looks at the scene before a frame and queues this frame's pointer actions.
    void BeforeFrame();
    // After a frame: the report of a run that has just ended, if one did (or a
    // note that the bot gave up waiting for a screen after its report).
    std::optional<std::string> AfterFrame();
    // The level behind the line AfterFrame has just given, once; nothing for a note.
    std::optional<LevelRecord> TakeRecord();

    // Game seconds a run may last before the bot gives it up and restarts.
    static constexpr float kRunLimit = 150.0f;
    // Game seconds the bot waits for a screen to let it on (a button to tap, the
    // run to start, the next scene to come) before it restarts with R.
    static constexpr double kScreenLimit = 20.0;

    double skill() const { return skill_; }
    // Where the bot's finger is (screen pixels).
    engine::Vec2 pointer() const { return pointer_; }

    // What the bot has counted in the run so far.
    struct Tally {
        int shot = 0;       // enemies shot down
        int blown = 0;      // enemies killed by a barrel's blast
        int spent = 0;      // enemies that rammed a copter
        int bosses = 0;     // bosses of the finish shot down
        int barrels = 0;    // barrels shot and exploded
        int obstacles = 0;  // copters taken by obstacles
        int Kills() const { return shot + blown + bosses; }
    };
    const Tally& tally() const { return tally_; }

    // Where the squad's centre should go sideways (the steered mover's local x),
    // given the copters' offsets from that centre, and what lies ahead in the
    // player's own frame (x sideways, z ahead). Exposed for the tests.
    struct Ahead {
        std::vector<engine::Vec3> goodGates;  // (x, z, worth: how much the squad gains)
        // (x, z, reach): x where the squad's centre meets the gate's middle, and how far
        // from there it still takes the gate (the gate's and the detector's half widths).
        std::vector<engine::Vec3> badGates;
        std::vector<engine::Vec3> obstacles;  // (x, z, half width)
        std::vector<engine::Vec2> enemies;    // (x, z)
        std::vector<engine::Vec2> barrels;    // (x, z)
    };
    static float ChooseLane(const Ahead& ahead, const std::vector<float>& copterOffsets, float current, float left,
                            float right);

private:
    enum class Phase { Waiting, Running, Ended };
    // What the bot sees this frame: one look at the short-lived things, shared
    // by counting and steering.
    struct Sight {
        std::vector<Enemy*> enemies;
        std::vector<EnemyBoss*> bosses;
        std::vector<ExplodiveBarrel*> barrels;
        std::vector<ObstacleDetector*> obstacles;
        std::vector<Collectible::GatesBase*> gates;
    };
    void Look();
    void StartRun();
    void Steer();
    // Steer's steps. Where the detector's centre sits from the mover, and its half width.
    void MeasureDetector(engine::Transform* player, float moverX, float& offset, float& half);
    // Where the sight's gates are in the player's frame; whether a row is passing the detector now.
    bool PlaceGates(engine::Transform* player);
    void SteerTo(const Controllers::Controller& c, float moverX, float target, bool atGateRow);
    void GatherGates(engine::Transform* player, float detectorOffset, float detectorHalf);
    void GatherHazards(engine::Transform* player);
    void GatherCopterOffsets(engine::Transform* player, float moverX);
    void Count();
    void HandlePanels();
    void GiveUp(const std::string& why);
    std::string WhyLost();
    std::string Describe(bool won, const std::string& why);
    void ReportAfterTap(bool won, const std::string& why);
    // A long-lived object the bot keeps between frames, and when to look for it again when there is none.
    template <class T>
    struct Kept {
        engine::Ref<T> ref;
        double retryAt = 0;
    };
    template <class T>
    static T* Keep(Kept<T>& kept);
    // The long-lived objects of the scene, found once and again only when gone.
    Controllers::Controller* Controller();
    CopterStacking* Squad();
    FinishTrigger* Finish();
    // The squad's collider that takes the gates.
    Detector* GateDetector();
    int CopterCount();
    // The bot's own random source: a fraction in [0, 1).
    double Random();

    engine::InputSystem& input_;
    double skill_ = 1.0;
    UpgradePins pins_;
    uint64_t random_ = 0;
    double nextDecision_ = 0;  // below full skill: when the bot next looks where to go
    float heldTarget_ = 0;
    Kept<Controllers::Controller> controller_;
    Kept<CopterStacking> squad_;
    Kept<FinishTrigger> finish_;
    Kept<Detector> detector_;
    Sight sight_;
    // Steering's lists, kept so that steering allocates nothing once they have grown: where
    // the sight's gates are (in the player's frame), what lies ahead, the copters' offsets.
    std::vector<engine::Vec3> gatesAt_;
    Ahead ahead_;
    std::vector<float> offsets_;
    // After a won run on a later layout: the base, before the reward.
    BotBaseVisit baseVisit_;
    // Before the run: the copter upgrade buttons.
    BotUpgradeBuy upgradeBuy_;
    engine::ObjectId wallet_{};  // the wallet of the scene being played
    Phase phase_ = Phase::Waiting;
    double sceneStart_ = 0;
    double runStart_ = 0;
    double endSeen_ = -1;   // when the follower stopped or a panel opened
    double resultAt_ = -1;  // when the win, choose or lose panel first showed
    double lastTap_ = -1;   // when the bot last tapped a button
    bool pressed_ = false;
    engine::Vec2 pointer_{0, 0};
    int level_ = 0;
    int layout_ = 0;
    int32_t moneyAtStart_ = 0;
    int lastCopters_ = 0;
    int mostCopters_ = 0;
    std::string lossReason_;
    // What last took a copter in this run ("obstacle" or "rider"), for a loss's cause.
    std::string lastTaker_;
    std::optional<std::string> pending_;
    std::optional<LevelRecord> record_;
    // A run ended by tapping a panel's button: its line waits for the click to land.
    struct Outcome {
        bool won;
        std::string why;
    };
    std::optional<Outcome> tapOutcome_;
    double endedAt_ = 0;  // when the line of the run was given
    int framesToReport_ = 0;
    Tally tally_;
    struct Seen {
        engine::ObjectId id;  // the component
        engine::Vec3 position{0.0f};
    };
    // Enemies, bosses and barrels being watched, by object id.
    std::unordered_map<uint64_t, Seen> enemies_, bosses_, barrels_, obstacles_;
};
