#pragma once
// This executable's global operator new (counting_allocator.cpp) counts the allocations made
// while a piece of work runs, and so does Bullet's allocator. The tests that say a piece of
// work allocates nothing use it.
#include <functional>

namespace counting {

// The allocations `work` made, through operator new or Bullet's allocator.
long allocations_during(const std::function<void()>& work);

}  // namespace counting
