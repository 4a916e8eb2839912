#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {
object_detail::Registry& Reg() {
    auto& r = object_detail::registry;
    if (r.generations.empty()) {  // slot 0 is never used
        r.generations.push_back(0);
        r.objects.push_back(nullptr);
    }
    return r;
}
}  // namespace

Object::Object() {
    auto& r = Reg();
    uint32_t slot;
    if (!r.freeSlots.empty()) {
        slot = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(r.generations.size());
        r.generations.push_back(0);
        r.objects.push_back(nullptr);
    }
    // A new slot starts at generation 1; Retire bumps that to 2, so the next object there gets 3.
    // Wrapping skips 0, which marks no object.
    uint32_t gen = r.generations[slot] + 1;
    if (gen == 0) gen = 1;
    r.generations[slot] = gen;
    r.objects[slot] = this;
    id_ = {slot, gen};
}

Object::~Object() { Retire(); }

void Object::Reissue() {
    if (id_.generation == 0) return;
    auto& r = Reg();
    // Past the value Retire would leave, so the old id reads as gone, never as another.
    uint32_t gen = id_.generation + 2;
    if (gen == 0 || gen == 1) gen = 2;
    r.generations[id_.slot] = gen;
    id_.generation = gen;
}

void Object::Retire() {
    // Makes a second call harmless, as when the destructor follows an earlier Retire.
    if (id_.generation == 0) return;
    auto& r = Reg();
    if (r.generations[id_.slot] == id_.generation) {
        // Bump the generation so every reference reads missing; the slot is reused later.
        r.generations[id_.slot] = id_.generation + 1 == 0 ? 1 : id_.generation + 1;
        r.objects[id_.slot] = nullptr;
        r.freeSlots.push_back(id_.slot);
    }
    id_.generation = 0;
}

}  // namespace engine
