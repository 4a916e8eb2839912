#pragma once
// Counts heap allocations so benchmarks can prove a steady state allocates nothing.
#include <atomic>
#include <cstddef>

namespace benchutil {
inline std::atomic<long long> g_allocations{0};
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace benchutil

// Define COPTERS_COUNT_ALLOCATIONS in exactly one file of a benchmark program.
#ifdef COPTERS_COUNT_ALLOCATIONS
#include <cstdlib>
#include <new>
// These replace the global operators, so malloc and free are the matching pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    benchutil::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    benchutil::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
