#pragma once
// Driving a world frame by frame until something happens.
#include "engine/core/world.h"

namespace test_support {

// Runs frames until `done` holds: the real seconds that took, or -1 past `limit`.
template <class Done>
double seconds_until(engine::World& world, Done done, double limit) {
    const double start = world.time().unscaled_time();
    while (!done()) {
        if (world.time().unscaled_time() - start > limit) return -1.0;
        world.step();
    }
    return world.time().unscaled_time() - start;
}

}  // namespace test_support
