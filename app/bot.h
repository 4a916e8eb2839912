#pragma once
// The built-in bot: plays the game through the same input a person gives.
// It taps to start a run, steers toward the good gates ahead, claims a won
// level's reward, restarts a lost one, and reports one line per finished run.
#include <cstdint>
#include <optional>
#include <string>

#include "app/bot_base_visit.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class InputSystem;
}

class Bot {
public:
    explicit Bot(engine::InputSystem& input);

    // Looks at the scene before a frame and queues this frame's pointer actions.
    void BeforeFrame();
    // After a frame: the report of a run that has just ended, if one did.
    std::optional<std::string> AfterFrame();

    // Game seconds a run may last before the bot gives it up and restarts.
    static constexpr float kRunLimit = 300.0f;

private:
    enum class Phase { Waiting, Running, Ended };
    void StartRun();
    void Steer();
    void HandlePanels();
    std::string Describe(const char* outcome) const;

    engine::InputSystem& input_;
    // After a won run on a later layout: the base, before the reward.
    BotBaseVisit baseVisit_;
    engine::ObjectId wallet_{};  // the wallet of the scene being played
    Phase phase_ = Phase::Waiting;
    double sceneStart_ = 0;
    double runStart_ = 0;
    double endSeen_ = -1;  // when the follower stopped or a panel opened
    bool pressed_ = false;
    engine::Vec2 pointer_{0, 0};
    int level_ = 0;
    int layout_ = 0;
    int32_t moneyAtStart_ = 0;
    int lastCopters_ = 0;
    std::optional<std::string> pending_;
    std::string outcome_;
};
