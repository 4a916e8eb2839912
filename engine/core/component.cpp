/*
 * Connects a component to its owner and the engine, and supplies type names and cast offsets.
 * Owner queries tolerate a component without an owner, while routine calls go through
 * Engine::Get(), with the component itself as the key that StopAllRoutines later uses. Type names
 * prefer the registered one and fall back to the demangled C++ name.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

// Returns a reference, so the ownerless case needs a string that outlives the call.
const std::string& Component::Name() const {
    static const std::string none;
    return owner_ ? owner_->Name() : none;
}

const char* Component::TypeName() const {
    if (type_) return type_->name.c_str();
    return ReadableTypeName(typeid(*this));
}

// The flag changes before the engine is told, so its handler sees the new state; setting the same
// value again notifies nobody.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (Engine* e = Engine::Current()) e->OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Get().routines().Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { Engine::Get().routines().Stop(handle); }
void Component::StopAllRoutines() { Engine::Get().routines().StopAll(this); }

namespace type_detail {
void LearnCast(const Component* c, int query, const void* result) {
    const TypeInfo* t = c->Type();
    // Only an object of exactly the registered type shares that type's layout.
    if (!t || std::type_index(typeid(*c)) != t->type) return;
    // Query 5 on a table of 2 grows it to 6, leaving slots 2 to 4 unknown rather than failed.
    if (t->casts.size() <= static_cast<size_t>(query))
        t->casts.resize(static_cast<size_t>(query) + 1, TypeInfo::kCastUnknown);
    // Stores the byte distance from the Component to the result: 16 bytes further on gives 16. A
    // null result is stored too, as kCastNone.
    t->casts[static_cast<size_t>(query)] =
        result ? static_cast<int32_t>(static_cast<const char*>(result) - reinterpret_cast<const char*>(c))
               : TypeInfo::kCastNone;
}
}  // namespace type_detail

const char* ReadableTypeName(const std::type_info& t) {
    // Demangled once per type and kept, so the pointer stays valid for the process.
    static std::unordered_map<std::type_index, std::unique_ptr<std::string>> names;
    // The map holds pointers to the strings, so a rehash never moves the text already handed out.
    auto& slot = names[std::type_index(t)];
    if (!slot) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && d ? d.get() : t.name();
        // Only a leading prefix goes: "engine::content::X" becomes "content::X".
        if (name.rfind("engine::", 0) == 0) name = name.substr(8);
        slot = std::make_unique<std::string>(std::move(name));
    }
    return slot->c_str();
}

// Never returns; it names the current holder when there is one, then aborts.
void FailMissingRef(const char* targetType) {
    Object* holder = Engine::CurrentHolder();
    if (holder) {
        std::fprintf(stderr,
                     "fatal: a missing reference to %s was used by %s on '%s'. Set the field in the content "
                     "or test the reference before using it.\n",
                     targetType, holder->TypeName(), holder->Name().c_str());
    } else {
        std::fprintf(stderr, "fatal: a missing reference to %s was used. Test the reference before using it.\n",
                     targetType);
    }
    std::abort();
}

}  // namespace engine
