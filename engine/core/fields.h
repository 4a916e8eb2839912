/*
 * Turns a class's own field list into typed calls on a visitor. Each field given to the adapter
 * goes to detail::VisitOne, which picks the visitor method from the field's static type at compile
 * time. Enums, vectors and structs are first wrapped in an accessor on the stack, so a visitor can
 * handle them without knowing their type. Visiting a list element or a struct's fields leads back
 * into VisitOne, so nesting is followed only as deep as the visitor asks.
 */
#pragma once
// Field reflection. A component or record lists its fields once:
//
//   template <class V> void Fields(V& v) { v("copterBase", copterBase); v("_source", _source); }
//
// FieldAdapter turns that list into calls on a type-erased FieldVisitor, so the
// content loader, the copier and the validator are written once, in the engine.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"

namespace engine {

// Enumerations name their values for content: COPTERS_ENUM(GatesType, "Good", "Bad").
template <class E>
struct EnumNames;  // specialised by COPTERS_ENUM

// Names go by position: with "Good", "Bad", value 0 is "Good" and 1 is "Bad", so the enumerators
// must run from 0 without gaps, in the order of the names. It specialises a template of namespace
// engine, so use it at global scope, not inside another namespace.
#define COPTERS_ENUM(E, ...)                                               \
    template <>                                                            \
    struct engine::EnumNames<E> {                                          \
        static const std::vector<std::string_view>& Names() {              \
            static const std::vector<std::string_view> names{__VA_ARGS__}; \
            return names;                                                  \
        }                                                                  \
    }

// Valid only during the visitor call that receives it; a visitor that needs the value later must
// keep the int, not the accessor.
class EnumAccess {
public:
    virtual int Get() const = 0;
    virtual void Set(int v) = 0;
    virtual const std::vector<std::string_view>& Names() const = 0;
    // Name of a value, or empty when the value has none.
    std::string_view NameOf(int v) const {
        const auto& n = Names();
        // With two names, 0 and 1 have a name, while -1 and 2 give an empty one.
        return v >= 0 && v < static_cast<int>(n.size()) ? n[static_cast<size_t>(v)] : std::string_view{};
    }
    // Matches the exact text and gives -1 for an unknown name. Check for that before calling Set,
    // which casts whatever int it gets.
    int ValueOf(std::string_view name) const {
        const auto& n = Names();
        for (size_t i = 0; i < n.size(); ++i)
            if (n[i] == name) return static_cast<int>(i);
        return -1;
    }

protected:
    // Protected and not virtual: accessors live on the stack in VisitOne and cannot be deleted
    // through the base.
    ~EnumAccess() = default;
};

class FieldVisitor;

class ListAccess {
public:
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    // Visits element i as a field named name (an index text).
    virtual void VisitElement(size_t i, const char* name, FieldVisitor& v) = 0;
    virtual void* Raw() = 0;
    // The pointer must come from Raw of a list with the same element type; the cast behind it
    // checks nothing.
    virtual void AssignFrom(const void* sameTypeList) = 0;

protected:
    ~ListAccess() = default;
};

class StructAccess {
public:
    virtual void VisitFields(FieldVisitor& v) = 0;
    virtual void* Raw() = 0;
    virtual void AssignFrom(const void* sameTypeStruct) = 0;
    virtual const char* TypeName() const = 0;

protected:
    ~StructAccess() = default;
};

// Fields are passed by non-const reference, so one interface serves both reading and writing. Each
// kind is pure virtual: a new kind stops every concrete visitor from compiling until it, or a base
// such as ReferenceVisitor, handles it.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Bool(const char* name, bool& v) = 0;
    virtual void Int(const char* name, int32_t& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void String(const char* name, std::string& v) = 0;
    virtual void Vector2(const char* name, Vec2& v) = 0;
    virtual void Vector3(const char* name, Vec3& v) = 0;
    virtual void Vector4(const char* name, Vec4& v) = 0;
    virtual void Rotation(const char* name, Quat& v) = 0;
    virtual void ColorValue(const char* name, Color& v) = 0;
    virtual void CurveValue(const char* name, Curve& v) = 0;
    virtual void Enum(const char* name, EnumAccess& e) = 0;
    virtual void Reference(const char* name, RefBase& r) = 0;
    virtual void List(const char* name, ListAccess& l) = 0;
    virtual void Struct(const char* name, StructAccess& s) = 0;
};

// A visitor that looks only at references and at the lists and structs that
// hold them; plain values pass by untouched.
class ReferenceVisitor : public FieldVisitor {
public:
    // Reference, List and Struct stay pure, so a derived visitor must itself descend into lists
    // and structs to reach the references inside.
    void Bool(const char*, bool&) override {}
    void Int(const char*, int32_t&) override {}
    void Float(const char*, float&) override {}
    void String(const char*, std::string&) override {}
    void Vector2(const char*, Vec2&) override {}
    void Vector3(const char*, Vec3&) override {}
    void Vector4(const char*, Vec4&) override {}
    void Rotation(const char*, Quat&) override {}
    void ColorValue(const char*, Color&) override {}
    void CurveValue(const char*, Curve&) override {}
    void Enum(const char*, EnumAccess&) override {}
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

class FieldAdapter;

namespace detail {
template <class E>
class EnumAccessImpl final : public EnumAccess {
public:
    explicit EnumAccessImpl(E& e) : e_(e) {}
    int Get() const override { return static_cast<int>(e_); }
    void Set(int v) override { e_ = static_cast<E>(v); }
    const std::vector<std::string_view>& Names() const override { return EnumNames<E>::Names(); }

private:
    E& e_;
};

// Declared ahead because list elements call VisitOne, which in turn makes the list accessor.
template <class T>
void VisitOne(FieldVisitor& v, const char* name, T& field);

template <class T>
class ListAccessImpl final : public ListAccess {
public:
    explicit ListAccessImpl(std::vector<T>& l) : l_(l) {}
    size_t Size() const override { return l_.size(); }
    void Resize(size_t n) override { l_.resize(n); }
    void VisitElement(size_t i, const char* name, FieldVisitor& v) override {
        // std::vector<bool> packs its elements and has no bool& to give, so the visitor works on a
        // local that is written back afterwards. Its address must not be kept past the call.
        if constexpr (std::is_same_v<T, bool>) {
            bool b = l_[i];
            v.Bool(name, b);
            l_[i] = b;
        } else {
            VisitOne(v, name, l_[i]);
        }
    }
    void* Raw() override { return &l_; }
    void AssignFrom(const void* other) override { l_ = *static_cast<const std::vector<T>*>(other); }

private:
    std::vector<T>& l_;
};

template <class T>
class StructAccessImpl final : public StructAccess {
public:
    explicit StructAccessImpl(T& s) : s_(s) {}
    void VisitFields(FieldVisitor& v) override;
    void* Raw() override { return &s_; }
    void AssignFrom(const void* other) override { s_ = *static_cast<const T*>(other); }
    const char* TypeName() const override { return ReadableTypeName(typeid(T)); }

private:
    T& s_;
};

template <class T>
void VisitOne(FieldVisitor& v, const char* name, T& field) {
    // Types must match exactly. An int32_t goes to Int, but a double or an int64_t matches no
    // case, falls through to the struct branch and fails to compile for lack of a Fields member.
    if constexpr (std::is_same_v<T, bool>) {
        v.Bool(name, field);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        v.Int(name, field);
    } else if constexpr (std::is_same_v<T, float>) {
        v.Float(name, field);
    } else if constexpr (std::is_same_v<T, std::string>) {
        v.String(name, field);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        v.Vector2(name, field);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        v.Vector3(name, field);
    } else if constexpr (std::is_same_v<T, Vec4>) {
        v.Vector4(name, field);
    } else if constexpr (std::is_same_v<T, Quat>) {
        v.Rotation(name, field);
    } else if constexpr (std::is_same_v<T, Color>) {
        v.ColorValue(name, field);
    } else if constexpr (std::is_same_v<T, Curve>) {
        v.CurveValue(name, field);
    } else if constexpr (std::is_enum_v<T>) {
        // Needs COPTERS_ENUM for T; EnumNames has no general definition, so an enum without it
        // does not compile.
        EnumAccessImpl<T> e(field);
        v.Enum(name, e);
    } else if constexpr (IsRef<T>::value) {
        v.Reference(name, field);
    } else if constexpr (IsVector<T>::value) {
        // A vector of vectors of int32_t arrives as List; visiting an element gives List again,
        // and visiting an element of that gives Int.
        ListAccessImpl<typename T::value_type> l(field);
        v.List(name, l);
    } else {
        StructAccessImpl<T> s(field);
        v.Struct(name, s);
    }
}
}  // namespace detail

// What a class's Fields(V&) is called with.
class FieldAdapter {
public:
    explicit FieldAdapter(FieldVisitor& v) : v_(v) {}
    template <class T>
    void operator()(const char* name, T& field) {
        detail::VisitOne(v_, name, field);
    }
    FieldVisitor& visitor() { return v_; }

private:
    FieldVisitor& v_;
};

// Defined down here because it needs the complete FieldAdapter.
template <class T>
void detail::StructAccessImpl<T>::VisitFields(FieldVisitor& v) {
    FieldAdapter a(v);
    s_.Fields(a);
}

// Holds when Fields can be called on a non-const T with a FieldAdapter, the same call that
// VisitFieldsOf makes.
template <class T>
concept HasFields = requires(T& t, FieldAdapter& a) {
    t.Fields(a);
};

// Visits the fields of any object with a Fields(V&) member.
template <class T>
void VisitFieldsOf(T& obj, FieldVisitor& v) {
    FieldAdapter a(v);
    obj.Fields(a);
}

}  // namespace engine
