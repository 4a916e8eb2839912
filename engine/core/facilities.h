#pragma once
// The facilities of one running world (input, UI, tweens, physics, render,
// audio...), one of each kind, found by type. The engine holds the table; the
// world fills it in its fixed order and empties it as it goes. Plain state of
// the world (the screen, the collision layers, the live canvases...) is made
// by the table on first use and dies with it, so every world starts afresh.
#include <cxxabi.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

class FacilityTable {
public:
    FacilityTable() = default;
    // State goes in the reverse order it came, as the facilities do.
    ~FacilityTable() {
        while (!owned_.empty()) owned_.pop_back();
    }
    FacilityTable(const FacilityTable&) = delete;
    FacilityTable& operator=(const FacilityTable&) = delete;

    template <class T>
    T* Find() const {
        size_t i = Slot<T>();
        return i < slots_.size() ? static_cast<T*>(slots_[i]) : nullptr;
    }

    // One of a kind: a second would deliver every step twice.
    template <class T>
    void Install(T* facility) {
        void*& slot = At(Slot<T>());
        if (slot && slot != facility) {
            int status = 0;
            char* name = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
            std::fprintf(stderr,
                         "fatal: this world has a %s already; reach it through the world instead of making another\n",
                         status == 0 && name ? name : typeid(T).name());
            std::abort();
        }
        slot = facility;
    }
    // Swaps the facility of a kind (the audio output when the sound card opens).
    template <class T>
    void Replace(T* facility) {
        At(Slot<T>()) = facility;
    }
    template <class T>
    void Remove(T* facility) {
        size_t i = Slot<T>();
        if (i < slots_.size() && slots_[i] == facility) slots_[i] = nullptr;
    }

    // The world's state of this kind, made (default-constructed) when first asked for.
    template <class T>
    T& State() {
        return Made<T>(Slot<T>(), [] { return new T(); });
    }
    // A slot of its own for one variable (a WorldValue), numbered with the kinds.
    static size_t NewSlot() { return NextSlot(); }
    // The world's copy of that variable, made from initial when first asked for.
    template <class T>
    T& StateAt(size_t slot, const T& initial) {
        return Made<T>(slot, [&initial] { return new T(initial); });
    }

private:
    static size_t NextSlot() {
        static size_t next = 0;
        return next++;
    }
    // Numbers the kinds as they are first asked for; the numbers are the same for every world.
    template <class T>
    static size_t Slot() {
        static const size_t slot = NextSlot();
        return slot;
    }
    template <class T, class Make>
    T& Made(size_t i, Make make) {
        void*& slot = At(i);
        if (!slot) {
            std::unique_ptr<T> made(make());
            slot = made.get();
            owned_.push_back(Owned(made.release(), [](void* p) { delete static_cast<T*>(p); }));
        }
        return *static_cast<T*>(slot);
    }
    void*& At(size_t i) {
        if (i >= slots_.size()) slots_.resize(i + 1, nullptr);
        return slots_[i];
    }

    using Owned = std::unique_ptr<void, void (*)(void*)>;
    std::vector<void*> slots_;
    std::vector<Owned> owned_;
};

}  // namespace engine
