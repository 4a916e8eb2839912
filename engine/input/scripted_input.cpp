/*
 * Turns calls and script lines into input events held in two queues, one for the next Poll and one
 * for the Poll after it. Poll first runs the script lines that are due, through the same methods a
 * direct call uses, then delivers the first queue and moves the second into its place. That is how
 * the down and up of a tap reach the game in different frames.
 */
#include "engine/input/scripted_input.h"

namespace engine {

void ScriptedInput::Press(Vec2 p) {
    position_ = p;
    Queue(InputEvent::PointerDown(p, true));
}

void ScriptedInput::MoveTo(Vec2 p) {
    position_ = p;
    Queue(InputEvent::PointerMove(p, true));
}

void ScriptedInput::Release() { Queue(InputEvent::PointerUp(position_, true)); }

void ScriptedInput::Tap(Vec2 p) {
    Press(p);
    afterNext_.push_back(InputEvent::PointerUp(p, true));
}

void ScriptedInput::TapKey(Key key) {
    Queue(InputEvent::KeyDown(key));
    afterNext_.push_back(InputEvent::KeyUp(key));
}

void ScriptedInput::HoldKey(Key key) { Queue(InputEvent::KeyDown(key)); }
void ScriptedInput::ReleaseKey(Key key) { Queue(InputEvent::KeyUp(key)); }

void ScriptedInput::Play(InputScript script) {
    // Read the end frame before the move below empties the script.
    playedEnd_ = script.endFrame();
    script_ = std::move(script);
    nextLine_ = 0;
    started_ = false;
}

void ScriptedInput::Clear() {
    queued_.clear();
    afterNext_.clear();
    script_.reset();
}

void ScriptedInput::Run(const InputScriptLine& l) {
    using A = InputScriptLine::Action;
    switch (l.action) {
        case A::Press: Press(l.position); break;
        case A::Move: MoveTo(l.position); break;
        case A::Release:
            // Moving first updates position_, which is where Release puts the up event.
            if (l.hasPosition) MoveTo(l.position);
            Release();
            break;
        case A::Tap: Tap(l.position); break;
        case A::KeyTap: TapKey(l.key); break;
        case A::KeyDown: HoldKey(l.key); break;
        case A::KeyUp: ReleaseKey(l.key); break;
        case A::End: break;  // marks where a recorded session stopped; the runner reads it
    }
}

void ScriptedInput::Poll(const InputFrameInfo& frame, std::vector<InputEvent>& out) {
    if (script_) {
        if (!started_) {
            // Times count from the first frame after Play: it is t=0 and f=1 (f=0 too), so a
            // script played before the first frame keys its f= lines to Time::frameCount().
            started_ = true;
            startTime_ = frame.time;
            startFrame_ = frame.frame;
        }
        const auto& lines = script_->lines();
        while (nextLine_ < lines.size()) {
            // With a first frame of 10, a line at f=3 is due in frame 12, since 12 - 10 + 1 = 3.
            // The small tolerance on seconds absorbs rounding in the subtraction.
            const InputScriptLine& l = lines[nextLine_];
            bool due = l.clock == InputScriptLine::Clock::Seconds
                           ? frame.time - startTime_ >= l.at - 1e-6
                           : static_cast<double>(frame.frame - startFrame_ + 1) >= l.at;
            // Lines run strictly in order, so one that is not due holds back those after it.
            if (!due) break;
            Run(l);
            ++nextLine_;
        }
        if (nextLine_ >= lines.size()) script_.reset();
    }
    out.insert(out.end(), queued_.begin(), queued_.end());
    // After the swap afterNext_ holds the events just delivered, so it must be cleared or they
    // would come round again.
    queued_.swap(afterNext_);
    afterNext_.clear();
}

}  // namespace engine
