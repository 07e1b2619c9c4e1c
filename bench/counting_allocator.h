#pragma once
// A counting global allocator for a benchmark binary that reports heap allocations per frame.
// Include it from exactly one source file of the binary: it replaces operator new and delete,
// and Bullet's allocator (its arrays and objects do not go through operator new).
// Not inlined: the compiler would take the malloc() and free() it sees inside for a mismatch
// with new and delete.
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> allocations{0};

inline void* counted_bullet_alloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
// Bullet takes its blocks from here from the start of the program.
inline const bool bullet_counted = [] {
    btAlignedAllocSetCustom(counted_bullet_alloc, std::free);
    return true;
}();
}  // namespace bench

[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
