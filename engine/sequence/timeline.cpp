#include "engine/sequence/timeline.h"

namespace engine {

void Timeline::run(World& world) {
    // Fixed order: a tween started by a sequence step counts from the next frame, and a tween
    // completed this frame is seen by a sequence waiting for it in the next.
    sequences_.update(world);
    tweens_.update(world);
}

void Timeline::component_stopped(Component& component) {
    // Disabling a component leaves its sequences running; deactivating its object ends them.
    if (!component.object().active_in_hierarchy()) sequences_.stop_all(component);
}

void Timeline::component_destroyed(Component& component) { sequences_.stop_all(component); }

}  // namespace engine
