#pragma once
// Internal: the switched-on components of one kind in the running world, so the
// renderer and the camera code never search the scenes. Components join in OnEnable and leave in
// OnDisable; entries whose object is gone (a test's engine ended without
// lifecycle calls) are dropped when met, never dereferenced.
#include <cstddef>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine::detail {

template <class T>
class SceneList {
public:
    struct Entry {
        T* item;
        ObjectId id;
    };

    static void Add(T* t, int& slot) {
        if (slot >= 0) return;
        auto& e = Items();
        slot = static_cast<int>(e.size());
        e.push_back({t, t->Id()});
        Slots().push_back(&slot);
    }

    static void Remove(T* t, int& slot) {
        auto& e = Items();
        if (slot < 0 || static_cast<size_t>(slot) >= e.size() || e[static_cast<size_t>(slot)].item != t) {
            slot = -1;
            return;
        }
        RemoveAt(static_cast<size_t>(slot));
        slot = -1;
    }

    // Calls fn(T&) for every live entry; fn must not switch components on or off.
    template <class Fn>
    static void ForEach(Fn&& fn) {
        auto& e = Items();
        for (size_t i = 0; i < e.size();) {
            if (!Object::IsAlive(e[i].id)) {
                RemoveAt(i);
                continue;
            }
            fn(*e[i].item);
            ++i;
        }
    }

    // ForEach, with ahead(T&) called on the live entry `distance` places
    // further first, so a pass over many scattered components can ask for
    // their memory before it needs it. ahead must only read.
    template <class Fn, class Ahead>
    static void ForEachLookingAhead(size_t distance, Fn&& fn, Ahead&& ahead) {
        auto& e = Items();
        for (size_t i = 0; i < e.size();) {
            if (!Object::IsAlive(e[i].id)) {
                RemoveAt(i);
                continue;
            }
            const size_t k = i + distance;
            if (k < e.size()) {
                Object::PrefetchAliveness(e[k].id);
                __builtin_prefetch(e[k].item);
                const size_t near = i + distance / 2;
                if (near < e.size() && Object::IsAlive(e[near].id)) ahead(*e[near].item);
            }
            fn(*e[i].item);
            ++i;
        }
    }

    static size_t Count() { return Items().size(); }

private:
    static void RemoveAt(size_t i) {
        auto& e = Items();
        auto& s = Slots();
        size_t last = e.size() - 1;
        if (i != last) {
            e[i] = e[last];
            s[i] = s[last];
            // Only a live component's slot may be written; a dead one's memory is gone.
            if (Object::IsAlive(e[i].id)) *s[i] = static_cast<int>(i);
        }
        e.pop_back();
        s.pop_back();
    }
    // The running world's lists, so a new world starts with none.
    struct Lists {
        std::vector<Entry> items;
        std::vector<int*> slots;
    };
    static std::vector<Entry>& Items() { return Engine::State<Lists>().items; }
    static std::vector<int*>& Slots() { return Engine::State<Lists>().slots; }
};

}  // namespace engine::detail
