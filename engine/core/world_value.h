#pragma once
// WorldValue<T> and WorldRef<T>: variables that read and write like static ones,
// but each running world holds its own copy, which starts from the initial
// value and dies with the world. Code keeps its plain spelling
// (`Level::current += 1`, `if (Panel::instance) Panel::instance->Show()`) while
// a second world, as a test or a restarted game makes, starts afresh.
// Without an engine (content tools) one copy is shared.
//
//   static inline engine::WorldValue<int32_t> _level{1};
//   static inline engine::WorldRef<Panel> instance;
#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

template <class T>
class WorldValue {
public:
    explicit WorldValue(T initial = T{}) : slot_(FacilityTable::NewSlot()), initial_(initial), detached_(initial) {}
    WorldValue(const WorldValue&) = delete;
    WorldValue& operator=(const WorldValue&) = delete;

    // The running world's copy.
    T& Get() const {
        Engine* engine = Engine::Current();
        return engine ? engine->facilities().StateAt<T>(slot_, initial_) : detached_;
    }
    operator T() const { return Get(); }
    WorldValue& operator=(const T& value) {
        Get() = value;
        return *this;
    }
    WorldValue& operator+=(const T& value) {
        Get() += value;
        return *this;
    }
    WorldValue& operator-=(const T& value) {
        Get() -= value;
        return *this;
    }
    WorldValue& operator++() {
        ++Get();
        return *this;
    }
    T operator++(int) { return Get()++; }
    WorldValue& operator--() {
        --Get();
        return *this;
    }
    T operator--(int) { return Get()--; }

private:
    const size_t slot_;
    const T initial_;
    mutable T detached_;
};

// The running world's object of a kind, held as a Ref: missing once destroyed.
template <class T>
class WorldRef {
public:
    WorldRef() = default;
    WorldRef(const WorldRef&) = delete;
    WorldRef& operator=(const WorldRef&) = delete;

    T* Get() const { return ref_.Get().Get(); }
    T* operator->() const { return ref_.Get().operator->(); }
    T& operator*() const { return *ref_.Get(); }
    explicit operator bool() const { return static_cast<bool>(ref_.Get()); }
    operator Ref<T>() const { return ref_.Get(); }
    WorldRef& operator=(T* t) {
        ref_ = Ref<T>(t);
        return *this;
    }
    WorldRef& operator=(std::nullptr_t) {
        ref_ = Ref<T>();
        return *this;
    }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    WorldValue<Ref<T>> ref_;
};

}  // namespace engine
