#pragma once
// Storage in blocks for things made in numbers and walked together every frame (components):
// pieces of one size class are cut from 16 KiB blocks in order, so that things made one after
// another sit side by side in memory instead of among everything allocated between them. A
// freed piece goes to the next request of its size class (the last freed first); blocks are
// kept until the process ends. Pieces above kLargest bytes, and every piece in a build under
// the address sanitizer (which must see each piece on its own), come from operator new.
#include <cstddef>

namespace engine::block_pool {

inline constexpr std::size_t kLargest = 512;

// At least `size` bytes, aligned for any type of that size (up to alignof(std::max_align_t));
// throws std::bad_alloc like new.
void* allocate(std::size_t size);
// Gives back a piece from allocate(size), with the same size.
void deallocate(void* piece, std::size_t size) noexcept;

}  // namespace engine::block_pool
