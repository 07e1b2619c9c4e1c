/*
 * Computes the screen pixels per canvas unit from the reference resolution, and offers the result
 * for the world's current screen as a computed property.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace engine {

float CanvasScaler::scale_factor(Vec2 screen) const {
    // Written as a negation so that NaN, like zero or a negative size, falls back to 1 and is not
    // divided by.
    if (!(reference_resolution.x > 0.0f && reference_resolution.y > 0.0f)) return 1.0f;
    const float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
    const float log_width = std::log2(screen.x / reference_resolution.x);
    const float log_height = std::log2(screen.y / reference_resolution.y);
    // For a 1080x1920 reference, a 2160x1920 screen and match 0.5, the logarithms are 1 and 0,
    // giving 2^0.5, about 1.41.
    return std::exp2(log_width + (log_height - log_width) * match);
}

ENGINE_REGISTER_COMPONENT(CanvasScaler, Component) {
    type.field("reference_resolution", &CanvasScaler::reference_resolution)
        .field("match_width_or_height", &CanvasScaler::match_width_or_height);
    type.property<float>("scale_factor", [](const CanvasScaler& s) {
        const World& w = s.world();
        return s.scale_factor(
            Vec2(static_cast<float>(w.screen_width()), static_cast<float>(w.screen_height())));
    });
}

}  // namespace engine
