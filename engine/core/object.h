#pragma once
// Base of everything a Ref can point at: scene objects, components and shared
// records. Each live object holds a generational id, so a reference can tell
// "gone" without owning its target.
#include <cstdint>
#include <string>

namespace engine {

struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }
    // False once the object has been destroyed (or is being torn down).
    bool IsAlive() const;

    virtual const std::string& Name() const = 0;
    // The registered type name, for messages.
    virtual const char* TypeName() const = 0;

    static Object* Find(ObjectId id);  // nullptr when gone
    static bool IsAlive(ObjectId id);

protected:
    // Marks the object gone for every reference; the memory stays until the owner frees it.
    void Retire();

private:
    ObjectId id_;
};

}  // namespace engine
