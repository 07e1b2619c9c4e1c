#include "tests/reliability/counting_allocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted_malloc(std::size_t size) {
    if (g_counting) ++g_allocations;
    return std::malloc(size);
}

// Bullet takes its blocks from here from the start of the program.
const bool g_bullet_counted = [] {
    btAlignedAllocSetCustom(counted_malloc, std::free);
    return true;
}();

}  // namespace

// Not inlined: the compiler would take the malloc() and free() it sees inside for a mismatch
// with new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* memory = counted_malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// Every other form goes through the two above, so that no block is freed by another allocator.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { operator delete(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { operator delete(memory); }

namespace counting {

long allocations_during(const std::function<void()>& work) {
    g_allocations = 0;
    g_counting = true;
    work();
    g_counting = false;
    return g_allocations;
}

}  // namespace counting
