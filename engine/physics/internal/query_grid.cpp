#include "engine/physics/internal/query_grid.h"

namespace engine::physics_detail {

void QueryGrid::Build(const std::vector<TreeBox>& boxes) {
    entries_.clear();
    big_.clear();
    float sum = 0.0f;
    int counted = 0;
    for (const TreeBox& t : boxes) {
        if (t.slot < 0) continue;
        entries_.push_back(t);
        Vec3 size = t.max - t.min;
        float e = std::max({size.x, size.y, size.z});
        if (e < 16.0f) {
            sum += e;
            ++counted;
        }
    }
    // Cells about the size of a typical box keep each box in a few cells.
    cell_ = std::clamp(counted ? sum / static_cast<float>(counted) : 2.0f, 1.0f, 16.0f);
    inv_ = 1.0f / cell_;
    start_.assign(kBuckets + 1, 0);
    int r[6];
    for (size_t e = 0; e < entries_.size(); ++e) {
        Range(entries_[e].min, entries_[e].max, r);
        if (Cells(r) > kMaxCells) continue;
        EachCell(r, [&](uint32_t h) { ++start_[h + 1]; });
    }
    for (uint32_t b = 0; b < kBuckets; ++b) start_[b + 1] += start_[b];
    items_.resize(start_[kBuckets]);
    cursor_.assign(start_.begin(), start_.end() - 1);
    for (size_t e = 0; e < entries_.size(); ++e) {
        Range(entries_[e].min, entries_[e].max, r);
        if (Cells(r) > kMaxCells) {
            big_.push_back(static_cast<int>(e));
            continue;
        }
        EachCell(r, [&](uint32_t h) { items_[cursor_[h]++] = static_cast<int>(e); });
    }
    if (seen_.size() < entries_.size()) seen_.resize(entries_.size(), 0);
    std::fill(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(entries_.size()), 0u);
    query_ = 0;
}

}  // namespace engine::physics_detail
