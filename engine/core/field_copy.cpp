/*
 * Copies fields in two visits of one field list: the first notes where each source field lives,
 * the second assigns to the destination by position, so both visits must report the same fields in
 * the same order. Names play no part. References come across still pointing at the source's
 * targets, and a separate walk with a RemapTable then redirects those that have an entry.
 */
#include "engine/core/field_copy.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Components list a few dozen fields at most: a copy made for every shot keeps
// their places on the stack, and only a longer list reaches the heap.
template <class T, size_t N>
class FieldList {
public:
    // n_ counts both stores. With N at 64, the 65th value lands in spill_[0], and operator[](64)
    // reads it back from spill_[64 - 64]. Indices are not checked, so a reader must stay below the
    // number pushed.
    void push_back(T v) {
        if (n_ < N) {
            inline_[n_] = v;
        } else {
            spill_.push_back(v);
        }
        ++n_;
    }
    T operator[](size_t i) const { return i < N ? inline_[i] : spill_[i - N]; }

private:
    T inline_[N];
    std::vector<T> spill_;
    size_t n_ = 0;
};

// Pass one records where each field of the source lives...
class Collect final : public FieldVisitor {
public:
    FieldList<void*, 64> at;
    void Bool(const char*, bool& v) override { at.push_back(&v); }
    void Int(const char*, int32_t& v) override { at.push_back(&v); }
    void Float(const char*, float& v) override { at.push_back(&v); }
    void String(const char*, std::string& v) override { at.push_back(&v); }
    void Vector2(const char*, Vec2& v) override { at.push_back(&v); }
    void Vector3(const char*, Vec3& v) override { at.push_back(&v); }
    void Vector4(const char*, Vec4& v) override { at.push_back(&v); }
    void Rotation(const char*, Quat& v) override { at.push_back(&v); }
    void ColorValue(const char*, Color& v) override { at.push_back(&v); }
    void CurveValue(const char*, Curve& v) override { at.push_back(&v); }
    // The accessor lives only for this call, so its value is taken rather than its address. The
    // nullptr keeps positions in step: a float, an enum and an int give three entries in at and
    // one in value.
    void Enum(const char*, EnumAccess& e) override {
        value.push_back(e.Get());
        at.push_back(nullptr);
    }
    void Reference(const char*, RefBase& r) override { at.push_back(&r); }
    void List(const char*, ListAccess& l) override { at.push_back(l.Raw()); }
    void Struct(const char*, StructAccess& s) override { at.push_back(s.Raw()); }
    FieldList<int, 16> value;
};

// ...pass two assigns them in the same order on the destination.
class Assign final : public FieldVisitor {
public:
    explicit Assign(const Collect& c) : c_(c) {}
    template <class T>
    void Put(T& v) {
        // The cast is unchecked; it holds because entry i_ was recorded for the same field, and so
        // the same type, in the first visit.
        v = *static_cast<const T*>(c_.at[i_++]);
    }
    void Bool(const char*, bool& v) override { Put(v); }
    void Int(const char*, int32_t& v) override { Put(v); }
    void Float(const char*, float& v) override { Put(v); }
    void String(const char*, std::string& v) override { Put(v); }
    void Vector2(const char*, Vec2& v) override { Put(v); }
    void Vector3(const char*, Vec3& v) override { Put(v); }
    void Vector4(const char*, Vec4& v) override { Put(v); }
    void Rotation(const char*, Quat& v) override { Put(v); }
    void ColorValue(const char*, Color& v) override { Put(v); }
    void CurveValue(const char*, Curve& v) override { Put(v); }
    void Enum(const char*, EnumAccess& e) override {
        ++i_;
        e.Set(c_.value[e_++]);
    }
    void Reference(const char*, RefBase& r) override {
        const auto* src = static_cast<const RefBase*>(c_.at[i_++]);
        r.Assign(src->GetObject());
    }
    // Replaces the whole list, length included, in one assignment; its elements are not visited
    // singly.
    void List(const char*, ListAccess& l) override { l.AssignFrom(c_.at[i_++]); }
    void Struct(const char*, StructAccess& s) override { s.AssignFrom(c_.at[i_++]); }

private:
    const Collect& c_;
    size_t i_ = 0;
    size_t e_ = 0;
};

class Remap final : public ReferenceVisitor {
public:
    explicit Remap(const RemapTable& t) : t_(t) {}
    void Reference(const char*, RefBase& r) override {
        if (!r.IsSet()) return;
        // An id with no entry is left alone, so a copy keeps its references to objects outside the
        // copied subtree.
        if (Object* to = t_.Find(r.Id())) r.Assign(to);
    }
    void List(const char*, ListAccess& l) override {
        for (size_t i = 0; i < l.Size(); ++i) l.VisitElement(i, "", *this);
    }
    void Struct(const char*, StructAccess& s) override { s.VisitFields(*this); }

private:
    const RemapTable& t_;
};

}  // namespace

void RemapTable::Seal() {
    // Up to 32 entries are scanned by Find and need no order. A longer table whose keys were added
    // in rising order is still marked sorted and skips the sort.
    if (sorted_ || entries_.size() <= kScanned) return;
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    sorted_ = true;
}

Object* RemapTable::Find(ObjectId id) const {
    const uint64_t k = Key(id);
    // A long table that was never sealed is scanned too: slower, but the binary search below needs
    // sorted keys.
    if (entries_.size() <= kScanned || !sorted_) {
        for (const Entry& e : entries_)
            if (e.key == k) return e.to;
        return nullptr;
    }
    auto it =
        std::lower_bound(entries_.begin(), entries_.end(), k, [](const Entry& e, uint64_t key) { return e.key < key; });
    return it != entries_.end() && it->key == k ? it->to : nullptr;
}

void CopyFields(const TypeInfo& type, Object& src, Object& dst) {
    if (!type.visitFields) return;
    // Holds addresses inside src, so src must stay put until the second visit ends.
    Collect c;
    type.visitFields(src, c);
    Assign a(c);
    type.visitFields(dst, a);
}

void RemapReferences(const TypeInfo& type, Object& obj, const RemapTable& table) {
    if (!type.visitFields || table.empty()) return;
    Remap r(table);
    type.visitFields(obj, r);
}

}  // namespace engine
