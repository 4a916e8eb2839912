#include "engine/physics/internal/query_grid.h"

namespace engine::physics_detail {

void QueryGrid::Index() {
    big_.clear();
    ranges_.clear();
    placed_.clear();
    float sum = 0.0f;
    int counted = 0;
    for (const Entry& t : entries_) {
        Vec3 size = t.max - t.min;
        float e = std::max({size.x, size.y, size.z});
        if (e < 16.0f) {
            sum += e;
            ++counted;
        }
    }
    if (entries_.empty()) return;
    // Cells about the size of a typical box keep each box in a few cells.
    cell_ = std::clamp(counted ? sum / static_cast<float>(counted) : 2.0f, 1.0f, 16.0f);
    inv_ = 1.0f / cell_;
    long long cells = 0;
    ranges_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        int* r = ranges_[i].r;
        Range(entries_[i].min, entries_[i].max, r);
        long long n = Cells(r);
        if (n <= kMaxCells) {
            cells += n;
        } else {
            big_.push_back(static_cast<int>(i));
            r[0] = r[3] + 1;  // no cells
        }
    }
    uint32_t buckets = kMinBuckets;
    while (buckets < 2 * cells) buckets *= 2;  // mostly one entry a bucket
    mask_ = buckets - 1;
    start_.assign(buckets + 1, 0);
    lastIn_.assign(buckets, -1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int e = static_cast<int>(i);
        // Two of an entry's cells may share a bucket: it is stored there once.
        EachCell(ranges_[i].r, [&](uint32_t h) {
            if (lastIn_[h] == e) return;
            lastIn_[h] = e;
            ++start_[h];
            placed_.push_back({h, e});
        });
    }
    // Counts become ends, then filling backwards brings each back to its
    // bucket's start with the entries in order.
    for (uint32_t b = 1; b <= buckets; ++b) start_[b] += start_[b - 1];
    items_.resize(start_[buckets]);
    for (size_t k = placed_.size(); k-- > 0;) items_[--start_[placed_[k].bucket]] = placed_[k].entry;
    if (seen_.size() < entries_.size()) seen_.resize(entries_.size(), 0);
    std::fill(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(entries_.size()), 0u);
    query_ = 0;
}

}  // namespace engine::physics_detail
