/*
 * Moves the band forward each update and registers the effect's fields for reflection.
 */
#include "engine/ui/shine_effect.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace engine {

void ShineEffect::on_update() {
    if (!(duration > 0.0f)) return;
    // fmod wraps the sum: 0.9 plus a step of 0.25 gives 0.15.
    progress_ = std::fmod(progress_ + world().time().unscaled_delta_time() / duration, 1.0f);
}

ENGINE_REGISTER_COMPONENT(ShineEffect, Component) {
    type.field("color", &ShineEffect::color)
        .field("width", &ShineEffect::width)
        .field("duration", &ShineEffect::duration);
    type.read_only("progress", &ShineEffect::progress_);
}

}  // namespace engine
