#include "engine/motion/spline_trailer.h"

#include "engine/reflect/registry.h"

namespace engine {

void SplineTrailer::on_update() {
    if (!leader || !leader->track) return;
    // Whichever runs first this frame, the car follows where the leader is now.
    if (leader->is_active_and_enabled()) leader->advance();
    leader->track->place(transform(), leader->distance - offset);
}

ENGINE_REGISTER_COMPONENT(SplineTrailer, Component) {
    type.field("leader", &SplineTrailer::leader).field("offset", &SplineTrailer::offset);
}

}  // namespace engine
