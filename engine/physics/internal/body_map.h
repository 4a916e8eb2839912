/*
 * Maps an object pointer to a body index with linear probing in one flat array. A null pointer
 * marks an empty slot, so null can't be a key. Insert keeps the table at most half full, which
 * guarantees that every probe loop meets an empty slot and ends.
 */
#pragma once
// BodyMap: the registered bodies by object, an open-addressing table. Finding a
// collider's body walks its parents through this instead of casting every
// component of every parent.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

namespace physics_detail {

class BodyMap {
public:
    int Find(const GameObject* go) const {
        if (table_.empty()) return -1;
        for (size_t i = Home(go);; i = (i + 1) & mask_) {
            if (!table_[i].first) return -1;
            if (table_[i].first == go) return table_[i].second;
        }
    }
    void Insert(const GameObject* go, int body) {
        // A table of 64 slots takes 32 entries; the next Insert doubles it, as 33 * 2 > 64.
        if ((count_ + 1) * 2 > table_.size()) Grow();
        for (size_t i = Home(go);; i = (i + 1) & mask_) {
            if (!table_[i].first || table_[i].first == go) {
                if (!table_[i].first) ++count_;
                table_[i] = {go, body};
                return;
            }
        }
    }
    void Erase(const GameObject* go, int body) {
        if (table_.empty()) return;
        size_t i = Home(go);
        while (table_[i].first && table_[i].first != go) i = (i + 1) & mask_;
        // The body must match too, so an entry since overwritten with another body stays.
        if (!table_[i].first || table_[i].second != body) return;
        // Backward-shift deletion keeps every probe chain unbroken.
        for (size_t j = (i + 1) & mask_; table_[j].first; j = (j + 1) & mask_) {
            size_t home = Home(table_[j].first);
            // An entry may fill the hole only if its home is not between the hole and itself. With
            // i = 5 and j = 7, home 5 moves but home 6 stays. The second form handles a chain that
            // wraps past the end.
            bool between = i <= j ? (home <= i || home > j) : (home <= i && home > j);
            if (between) {
                table_[i] = table_[j];
                i = j;
            }
        }
        table_[i] = {nullptr, -1};
        --count_;
    }

private:
    size_t Home(const GameObject* go) const {
        uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(go));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        // Masking works as a modulo because the size starts at 64 and only doubles.
        return static_cast<size_t>(x) & mask_;
    }
    void Grow() {
        std::vector<std::pair<const GameObject*, int>> old;
        old.swap(table_);
        table_.assign(old.empty() ? 64 : old.size() * 2, {nullptr, -1});
        mask_ = table_.size() - 1;
        // Insert counts the entries again as they are placed under the new mask.
        count_ = 0;
        for (const auto& e : old)
            if (e.first) Insert(e.first, e.second);
    }
    std::vector<std::pair<const GameObject*, int>> table_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace physics_detail
}  // namespace engine
