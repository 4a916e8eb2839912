#pragma once
// Input from code: tests and the bot press, drag and release at screen points
// and tap keys. Calls made between frames are seen by the next frame; a timed
// script plays its lines at their times. Scripted pointers count as a finger.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/input/input_source.h"

namespace engine {

class ScriptedInput final : public InputSource {
public:
    void Press(Vec2 screenPoint);
    void Press(float x, float y) { Press(Vec2(x, y)); }
    // Moves the pointer (held or not); Drag and MoveTo are the same.
    void MoveTo(Vec2 screenPoint);
    void MoveTo(float x, float y) { MoveTo(Vec2(x, y)); }
    void Drag(Vec2 screenPoint) { MoveTo(screenPoint); }
    void Drag(float x, float y) { MoveTo(Vec2(x, y)); }
    void Release();
    // Press now, release on the frame after.
    void Tap(Vec2 screenPoint);
    void Tap(float x, float y) { Tap(Vec2(x, y)); }
    // Down on the next frame, up on the frame after.
    void TapKey(Key key);
    void HoldKey(Key key);
    void ReleaseKey(Key key);

    // Plays a script from the next frame on; its times count from now. Replaces
    // a script still playing.
    void Play(InputScript script);
    bool IsPlaying() const { return script_.has_value(); }
    // The "f=N end" of the last script played, kept after it has run out.
    std::optional<int64_t> playedScriptEnd() const { return playedEnd_; }
    // The screen the last script played names (InputScript::screen), kept likewise.
    std::optional<Vec2> playedScriptScreen() const { return playedScreen_; }
    void StopScript() { script_.reset(); }
    // Drops everything not yet delivered.
    void Clear();

    void Poll(const InputFrameInfo& frame, std::vector<InputEvent>& out) override;

private:
    void Queue(const InputEvent& e) { queued_.push_back(e); }
    void Run(const InputScriptLine& line);
    // A script's position on the screen the game has now.
    Vec2 OnThisScreen(Vec2 scriptPosition) const;

    std::vector<InputEvent> queued_;     // for the next frame
    std::vector<InputEvent> afterNext_;  // for the frame after that (the up of a tap)
    std::optional<InputScript> script_;
    std::optional<int64_t> playedEnd_;
    std::optional<Vec2> playedScreen_;
    std::optional<Vec2> scriptScreen_;  // the screen the script's positions are on, once it says
    size_t nextLine_ = 0;
    bool started_ = false;  // the start time is taken at the first frame after Play
    double startTime_ = 0;
    int64_t startFrame_ = 0;
    Vec2 position_{0.0f};
};

}  // namespace engine
