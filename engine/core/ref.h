#pragma once
// Ref<T>: the only way one object keeps another. Missing when empty or when its
// target was destroyed; using a missing one stops the program with a message.
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"

namespace engine {

[[noreturn]] void FailMissingRef(const char* targetType);
const char* ReadableTypeName(const std::type_info& t);

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { Reset(o); }

    Object* GetObject() const { return Object::Find(id_); }
    ObjectId Id() const { return id_; }
    bool IsSet() const { return id_.generation != 0; }
    explicit operator bool() const { return Object::IsAlive(id_); }

    // For reflection: whether o can be held by this reference's target type.
    virtual bool Accepts(const Object* o) const = 0;
    virtual const std::type_info& TargetType() const = 0;
    // Sets from an untyped object; false (and unchanged) when the type does not fit.
    bool Assign(Object* o) {
        if (o && !Accepts(o)) return false;
        Reset(o);
        return true;
    }

protected:
    ~RefBase() = default;
    RefBase(const RefBase&) = default;
    RefBase& operator=(const RefBase&) = default;
    void Reset(Object* o) {
        if (o && o->IsAlive()) {
            id_ = o->Id();
            ptr_ = o;
        } else {
            id_ = {};
            ptr_ = nullptr;
        }
    }
    Object* Raw() const { return Object::IsAlive(id_) ? ptr_ : nullptr; }

private:
    ObjectId id_{};
    Object* ptr_ = nullptr;
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* t) : RefBase(Upcast(t)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(Upcast(static_cast<T*>(other.Get()))) {}
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;
    Ref& operator=(T* t) {
        Reset(Upcast(t));
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* Get() const { return Downcast(Raw()); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    bool Accepts(const Object* o) const override { return dynamic_cast<const T*>(o) != nullptr; }
    const std::type_info& TargetType() const override { return typeid(T); }

private:
    static Object* Upcast(T* t) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return t;
        } else {
            return dynamic_cast<Object*>(t);
        }
    }
    static T* Downcast(Object* o) {
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);  // only T-compatible objects are ever stored
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* Checked() const {
        T* t = Get();
        if (!t) FailMissingRef(ReadableTypeName(typeid(T)));
        return t;
    }
};

}  // namespace engine
