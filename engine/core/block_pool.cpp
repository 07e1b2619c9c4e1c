#include "engine/core/block_pool.h"

#include <array>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MORVATH_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVATH_BLOCK_POOL_OFF 1
#endif
#endif

namespace engine::block_pool {

#ifdef MORVATH_BLOCK_POOL_OFF

void* allocate(std::size_t size) { return ::operator new(size); }
// The unsized forms: clang before 19 does not declare the sized ones unless asked to.
void deallocate(void* piece, std::size_t) noexcept { ::operator delete(piece); }

#else

namespace {

// Pieces of a size class sit at multiples of their size in a block aligned on 64 bytes: a size
// that is a multiple of 16 is aligned on 16, any other multiple of 8 on 8, which is all a
// type of that size can need (a type's size is a multiple of its alignment).
constexpr std::size_t kGranule = 8;
constexpr std::size_t kBlockBytes = 16 * 1024;
constexpr std::size_t kClasses = kLargest / kGranule;

struct FreePiece {
    FreePiece* next;
};

struct SizeClass {
    FreePiece* free = nullptr;
    char* next = nullptr;  // the unused rest of the newest block
    char* end = nullptr;
};

struct Pool {
    std::mutex mutex;
    std::array<SizeClass, kClasses> classes;
};

Pool& pool() {
    // Never destroyed: pieces may be given back by static objects' destructors at exit.
    static Pool* p = new Pool;
    return *p;
}

std::size_t class_of(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocate(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    const std::size_t index = class_of(size);
    SizeClass& c = p.classes[index];
    if (FreePiece* piece = c.free) {
        c.free = piece->next;
        return piece;
    }
    const std::size_t piece_bytes = (index + 1) * kGranule;
    if (static_cast<std::size_t>(c.end - c.next) < piece_bytes) {
        // On a cache line: a piece of 64 bytes is then one line.
        c.next = static_cast<char*>(::operator new (kBlockBytes, std::align_val_t{64}));
        c.end = c.next + kBlockBytes;
    }
    void* piece = c.next;
    c.next += piece_bytes;
    return piece;
}

void deallocate(void* piece, std::size_t size) noexcept {
    if (!piece) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(piece);  // unsized, as above
        return;
    }
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    SizeClass& c = p.classes[class_of(size)];
    c.free = new (piece) FreePiece{c.free};
}

#endif

}  // namespace engine::block_pool
