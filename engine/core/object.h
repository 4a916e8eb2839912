#pragma once
// Base of everything a Ref can point at: scene objects, components and shared
// records. Each live object holds a generational id, so a reference can tell
// "gone" without owning its target.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

class Object;

namespace object_detail {
// Slot 0 is never used; it is made by the first object.
struct Registry {
    std::vector<uint32_t> generations;
    std::vector<Object*> objects;
    std::vector<uint32_t> freeSlots;
};
// Constant-initialised where the standard library allows it, so it is ready
// before any object is made and goes last. The web's library has no constexpr
// vector; there its empty vectors are all zeros, the same as static storage
// before start-up, and no object is made during start-up.
#if defined(__cpp_lib_constexpr_vector)
constinit inline Registry registry;
#else
inline Registry registry;
#endif
}  // namespace object_detail

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }
    // False once the object has been destroyed (or is being torn down).
    bool IsAlive() const { return id_.generation != 0; }

    virtual const std::string& Name() const = 0;
    // The registered type name, for messages.
    virtual const char* TypeName() const = 0;

    // Asked for every reference, routine and list entry every frame: kept inline.
    static Object* Find(ObjectId id) { return IsAlive(id) ? object_detail::registry.objects[id.slot] : nullptr; }
    static bool IsAlive(ObjectId id) {
        const auto& r = object_detail::registry;
        return id.generation != 0 && id.slot < r.generations.size() && r.generations[id.slot] == id.generation &&
               r.objects[id.slot] != nullptr;
    }
    // Asks for what IsAlive(id) will read, for a pass that knows its next objects early.
    static void PrefetchAliveness(ObjectId id) {
        const auto& r = object_detail::registry;
        if (id.slot >= r.generations.size()) return;
        __builtin_prefetch(&r.generations[id.slot]);
        __builtin_prefetch(&r.objects[id.slot]);
    }

    // Gives the object a new id: every reference, tween and routine that named
    // the old one finds it gone, as if it had been destroyed. A pool hands such
    // an object out again as new.
    void Reissue();

protected:
    // Marks the object gone for every reference; the memory stays until the owner frees it.
    void Retire();

private:
    ObjectId id_;
};

}  // namespace engine
