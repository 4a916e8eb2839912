#pragma once
// Signal<Args...>: a multicast callback. Handlers are identified by (instance,
// method), so they can be removed exactly; Invoke runs over a snapshot of the
// subscribers and skips those whose owner was destroyed.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

using SignalToken = uint64_t;

template <class... Args>
class Signal {
public:
    Signal() = default;
    // Subscribers belong to the live object, not to its copies.
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }

    template <class T>
    void Add(T* obj, void (T::*method)(Args...)) {
        Slot s;
        s.instance = obj;
        s.key = KeyOf(method);
        SetOwner(s, obj);
        s.fn = [obj, method](Args... a) { (obj->*method)(a...); };
        Mutable().push_back(std::move(s));
    }

    // Removes one subscription of this exact handler (the latest); unknown handlers do nothing.
    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        if (!slots_) return;
        auto key = KeyOf(method);
        for (size_t i = slots_->size(); i-- > 0;) {
            const Slot& s = (*slots_)[i];
            if (s.instance == obj && s.key == key) {
                auto& m = Mutable();
                m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    // A free handler; the token removes it. With an owner, it is skipped once the owner is gone.
    SignalToken Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Slot s;
        s.token = ++nextToken_;
        if (owner) {
            s.owner = owner->Id();
            s.hasOwner = true;
        }
        s.fn = std::move(fn);
        const SignalToken token = s.token;
        Mutable().push_back(std::move(s));
        return token;
    }

    void Remove(SignalToken token) {
        if (!slots_ || token == 0) return;
        for (size_t i = 0; i < slots_->size(); ++i) {
            if ((*slots_)[i].token == token) {
                auto& m = Mutable();
                m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    void Invoke(Args... args) const {
        auto snapshot = slots_;  // shares the list; changes during the call copy it
        if (!snapshot) return;
        for (const Slot& s : *snapshot) {
            if (s.hasOwner && !Object::IsAlive(s.owner)) continue;
            s.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() { slots_.reset(); }
    bool HasSubscribers() const {
        if (!slots_) return false;
        for (const Slot& s : *slots_)
            if (!s.hasOwner || Object::IsAlive(s.owner)) return true;
        return false;
    }
    size_t Count() const { return slots_ ? slots_->size() : 0; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Slot {
        const void* instance = nullptr;
        Key key{};
        SignalToken token = 0;
        ObjectId owner{};
        bool hasOwner = false;
        std::function<void(Args...)> fn;
    };

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    template <class T>
    static void SetOwner(Slot& s, T* obj) {
        if constexpr (std::is_base_of_v<Object, T>) {
            s.owner = obj->Id();
            s.hasOwner = true;
        }
    }
    std::vector<Slot>& Mutable() {
        if (!slots_) {
            slots_ = std::make_shared<std::vector<Slot>>();
        } else if (slots_.use_count() > 1) {
            slots_ = std::make_shared<std::vector<Slot>>(*slots_);  // an Invoke holds the old list
        }
        return *slots_;
    }

    std::shared_ptr<std::vector<Slot>> slots_;
    SignalToken nextToken_ = 0;
};

}  // namespace engine
