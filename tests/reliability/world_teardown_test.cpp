// Tearing a world down allocates nothing: it also runs while a failed allocation unwinds, when
// another one would end the program. This executable counts every allocation through its own
// global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Not inlined: the compiler would take the malloc() and free() it sees inside for a mismatch
// with new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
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

namespace {

using namespace engine;

// Hears its teardown, allocating nothing itself.
class TeardownProbe : public Component {
  public:
    explicit TeardownProbe(int& destroyed) : destroyed_(destroyed) {}
    void on_destroy() override { ++destroyed_; }

  private:
    int& destroyed_;
};

long allocations_during(const std::function<void()>& work) {
    g_allocations = 0;
    g_counting = true;
    work();
    g_counting = false;
    return g_allocations;
}

TEST(WorldTeardown, DestroyingTreesAndTheWorldAllocatesNothing) {
    int destroyed = 0;
    auto world = std::make_unique<World>();
    SceneObject* first_root = nullptr;
    for (int r = 0; r < 3; ++r) {
        SceneObject& root = world->create_object("Root");
        if (!first_root) first_root = &root;
        root.add_component(std::make_unique<TeardownProbe>(destroyed));
        for (int c = 0; c < 50; ++c) {
            SceneObject& child = world->create_object("Child", &root.transform());
            child.add_component(std::make_unique<TeardownProbe>(destroyed));
            world->create_object("Grandchild", &child.transform())
                .add_component(std::make_unique<TeardownProbe>(destroyed));
        }
    }
    world->step();

    EXPECT_EQ(allocations_during([&] { world->destroy_immediate(*first_root); }), 0);
    EXPECT_EQ(destroyed, 101);
    EXPECT_EQ(allocations_during([&] { world.reset(); }), 0);
    EXPECT_EQ(destroyed, 303) << "every component heard its destruction";
}

}  // namespace
