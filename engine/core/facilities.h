#pragma once
// The facilities of one running world (input, UI, tweens, physics, render,
// audio, screen, layers...), one of each kind, found by type. The engine holds
// the table; the world fills it in its fixed order and empties it as it goes.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace engine {

class FacilityTable {
public:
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
            std::fprintf(stderr, "fatal: this world has a %s already; reach it through the world instead of making another\n",
                         typeid(T).name());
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
    void*& At(size_t i) {
        if (i >= slots_.size()) slots_.resize(i + 1, nullptr);
        return slots_[i];
    }

    std::vector<void*> slots_;
};

}  // namespace engine
