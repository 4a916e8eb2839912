/*
 * Keeps an unordered list of the enabled labels in the running engine's state, with each label
 * remembering its index there, so switching on or off takes constant time. OnEnable appends,
 * OnDisable fills the gap from the end, and Active drops entries of dead objects before it hands
 * out the rest.
 */
#include "engine/ui/world_text.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace engine {
namespace {
struct Entry {
    WorldText* text;
    ObjectId id;
};
// Labels that are on, kept by the world. A scene torn down without OnDisable
// leaves dead entries, which the id check drops without touching them.
struct LiveLabels {
    std::vector<Entry> entries;
};
std::vector<Entry>& Registry() { return Engine::State<LiveLabels>().entries; }
}  // namespace

Quat WorldText::DrawRotation(const Quat& cameraRotation) const {
    return faceCamera ? cameraRotation : transform()->rotation();
}

void WorldText::OnEnable() {
    auto& r = Registry();
    // The slot counts only when the entry there is this label, so a repeated call adds no
    // duplicate and a stale index is replaced.
    if (activeSlot_ >= 0 && static_cast<size_t>(activeSlot_) < r.size() &&
        r[static_cast<size_t>(activeSlot_)].text == this)
        return;
    activeSlot_ = static_cast<int>(r.size());
    r.push_back({this, Id()});
}

void WorldText::OnDisable() {
    auto& r = Registry();
    const auto slot = static_cast<size_t>(activeSlot_);
    if (activeSlot_ < 0 || slot >= r.size() || r[slot].text != this) {
        activeSlot_ = -1;
        return;
    }
    // With three entries and slot 0 leaving, entry 2 moves to 0 and its label's index becomes 0.
    r[slot] = r.back();
    r.pop_back();
    if (slot < r.size() && Object::IsAlive(r[slot].id)) r[slot].text->activeSlot_ = static_cast<int>(slot);
    activeSlot_ = -1;
}

std::vector<WorldText*> WorldText::Active() {
    auto& r = Registry();
    std::vector<WorldText*> out;
    out.reserve(r.size());
    for (size_t i = 0; i < r.size();) {
        if (!Object::IsAlive(r[i].id)) {
            r[i] = r.back();
            r.pop_back();
            if (i < r.size() && Object::IsAlive(r[i].id)) r[i].text->activeSlot_ = static_cast<int>(i);
            // The entry moved into i has not been tested yet, so i stays.
            continue;
        }
        out.push_back(r[i].text);
        ++i;
    }
    return out;
}

}  // namespace engine
