#pragma once
// The window backend's seam: it pushes raw events as they arrive (pixels with
// the origin at the bottom left) and the next frame sees them, in order.
#include <vector>

#include "engine/input/input_source.h"

namespace engine {

class WindowInput final : public InputSource {
public:
    void PushPointerDown(Vec2 pixels, bool touch = false) { events_.push_back(InputEvent::PointerDown(pixels, touch)); }
    void PushPointerMove(Vec2 pixels, bool touch = false) { events_.push_back(InputEvent::PointerMove(pixels, touch)); }
    void PushPointerUp(Vec2 pixels, bool touch = false) { events_.push_back(InputEvent::PointerUp(pixels, touch)); }
    void PushKeyDown(Key key) { events_.push_back(InputEvent::KeyDown(key)); }
    void PushKeyUp(Key key) { events_.push_back(InputEvent::KeyUp(key)); }
    void Push(const InputEvent& e) { events_.push_back(e); }
    size_t PendingCount() const { return events_.size(); }

    void Poll(const InputFrameInfo& frame, std::vector<InputEvent>& out) override {
        out.insert(out.end(), events_.begin(), events_.end());
        events_.clear();
    }

private:
    std::vector<InputEvent> events_;
};

}  // namespace engine
