// Tearing a world down allocates nothing: it also runs while a failed allocation unwinds, when
// another one would end the program.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "tests/reliability/counting_allocator.h"

namespace {

using namespace engine;

// Hears its teardown, allocating nothing itself.
class TeardownProbe : public Component {
  public:
    // The counter belongs to the test and is declared before the world there, so it is still alive
    // when the last probe is torn down.
    explicit TeardownProbe(int& destroyed) : destroyed_(destroyed) {}
    void on_destroy() override { ++destroyed_; }

  private:
    int& destroyed_;
};

TEST(WorldTeardown, DestroyingTreesAndTheWorldAllocatesNothing) {
    int destroyed = 0;
    auto world = std::make_unique<World>();
    SceneObject* first_root = nullptr;
    for (int r = 0; r < 3; ++r) {
        SceneObject& root = world->create_object("Root");
        // Kept so that one tree can be destroyed on its own while the other two stay for the
        // world's teardown.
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

    // The counted call holds only the destruction; building the trees and stepping, which may
    // allocate, are done before it.
    EXPECT_EQ(counting::allocations_during([&] { world->destroy_immediate(*first_root); }), 0);
    // One root, 50 children and 50 grandchildren each carry a probe: 1 + 50 + 50 = 101.
    EXPECT_EQ(destroyed, 101);
    EXPECT_EQ(counting::allocations_during([&] { world.reset(); }), 0);
    // The two remaining trees add 202 to the 101 already counted.
    EXPECT_EQ(destroyed, 303) << "every component heard its destruction";
}

}  // namespace
