/*
 * Moves its object along the track once per frame; the first call to advance does the work and
 * later ones in that frame return early.
 */
#include "engine/motion/spline_follower.h"

#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace engine {

void SplineFollower::advance() {
    const Time& time = world().time();
    if (advanced_frame_ == time.frame_count()) return;
    advanced_frame_ = time.frame_count();
    if (!track) return;
    distance += follow_speed * time.delta_time();
    // A closed track keeps the unwrapped sum, since the curve wraps it when placing.
    if (!track->closed) distance = track->wrap(distance);
    track->place(transform(), distance);
}

ENGINE_REGISTER_COMPONENT(SplineFollower, Component) {
    type.field("track", &SplineFollower::track)
        .field("follow_speed", &SplineFollower::follow_speed)
        .field("distance", &SplineFollower::distance);
}

}  // namespace engine
