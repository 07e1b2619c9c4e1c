/*
 * Turns the authored waypoints into one tween on the object's transform and keeps its handle,
 * which Play replaces and on_destroy kills, since the tween belongs to the transform and would
 * outlast the component.
 */
#include "engine/tween/path_animation.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PathAnimation, Component) {
    type.field("waypoints", &PathAnimation::waypoints)
        .field("resolution", &PathAnimation::resolution)
        .field("speed", &PathAnimation::speed)
        .field("ease", &PathAnimation::ease)
        .field("loops", &PathAnimation::loops)
        .field("play_on_start", &PathAnimation::play_on_start)
        .field("local_space", &PathAnimation::local_space);
    type.property<bool>("playing", [](const PathAnimation& p) { return p.tween().is_active(); });
    type.operation("Play", &PathAnimation::Play);
}

void PathAnimation::Play() {
    // Overwriting a weak handle does not stop its tween, so the old walk would go on beside the
    // new.
    tween_.kill();
    tween_ = tween_path_at_speed(transform(), waypoints, speed, resolution,
                                 local_space ? PathSpace::Local : PathSpace::World);
    // After a speed that is not positive the handle is empty, and both calls do nothing.
    tween_.set_ease(ease).set_loops(loops);
}

void PathAnimation::on_start() {
    if (play_on_start) Play();
}

// A removed path animation no longer moves its object.
void PathAnimation::on_destroy() { tween_.kill(); }

}  // namespace engine
