#pragma once
// The built-in bot: plays the game through the same input a person gives.
// It taps to start a run, steers toward the good gates ahead and around the
// obstacles, lines the squad up on enemies and barrels when nothing else
// calls, claims a won level's reward, restarts a lost one, and reports one
// line per finished run: the result and why, the time, the kills and the money.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/bot_base_visit.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class InputSystem;
class Transform;
}  // namespace engine
namespace Controllers {
class Controller;
}

class Bot {
public:
    explicit Bot(engine::InputSystem& input);

    // Looks at the scene before a frame and queues this frame's pointer actions.
    void BeforeFrame();
    // After a frame: the report of a run that has just ended, if one did.
    std::optional<std::string> AfterFrame();

    // Game seconds a run may last before the bot gives it up and restarts.
    static constexpr float kRunLimit = 150.0f;

    // What the bot has counted in the run so far.
    struct Tally {
        int shot = 0;     // enemies shot down
        int blown = 0;    // enemies killed by a barrel's blast
        int spent = 0;    // enemies that rammed a copter
        int bosses = 0;   // bosses of the finish shot down
        int barrels = 0;  // barrels shot and exploded
        int obstacles = 0;  // copters taken by obstacles
        int Kills() const { return shot + blown + bosses; }
    };
    const Tally& tally() const { return tally_; }

    // Where the squad's centre should go sideways (the steered mover's local x),
    // given the copters' offsets from that centre, and what lies ahead in the
    // player's own frame (x sideways, z ahead). Exposed for the tests.
    struct Ahead {
        std::vector<engine::Vec3> goodGates;      // (x, z, worth: how much the squad gains)
        std::vector<engine::Vec2> badGates;       // (x, z)
        std::vector<engine::Vec3> obstacles;      // (x, z, half width)
        std::vector<engine::Vec2> enemies;        // (x, z)
        std::vector<engine::Vec2> barrels;        // (x, z)
    };
    static float ChooseLane(const Ahead& ahead, const std::vector<float>& copterOffsets, float current, float left,
                            float right);

private:
    enum class Phase { Waiting, Running, Ended };
    void StartRun();
    void Steer();
    void Count();
    void HandlePanels();
    std::string WhyLost() const;
    std::string Describe(const std::string& outcome) const;
    void ReportAfterTap(const std::string& outcome);

    engine::InputSystem& input_;
    // After a won run on a later layout: the base, before the reward.
    BotBaseVisit baseVisit_;
    engine::ObjectId wallet_{};  // the wallet of the scene being played
    Phase phase_ = Phase::Waiting;
    double sceneStart_ = 0;
    double runStart_ = 0;
    double endSeen_ = -1;  // when the follower stopped or a panel opened
    double lastTap_ = -1;  // when the bot last tapped a button
    bool pressed_ = false;
    engine::Vec2 pointer_{0, 0};
    int level_ = 0;
    int layout_ = 0;
    int32_t moneyAtStart_ = 0;
    int lastCopters_ = 0;
    std::string lossReason_;
    std::optional<std::string> pending_;
    // A run ended by tapping a panel's button: its line waits for the click to land.
    std::optional<std::string> tapOutcome_;
    int framesToReport_ = 0;
    Tally tally_;
    struct Seen {
        engine::ObjectId id;  // the component
        engine::Vec3 position{0.0f};
    };
    // Enemies, bosses and barrels being watched, by object id.
    std::unordered_map<uint64_t, Seen> enemies_, bosses_, barrels_, obstacles_;
};
