/*
 * Sets the canvas scaler's match value from the screen's proportions.
 */
#include "game/foundation/canvas_scaler_fitter.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas_scaler.h"

ENGINE_REGISTER_COMPONENT(CanvasScalerFitter, engine::Component) {}

void CanvasScalerFitter::on_start() {
    engine::CanvasScaler* scaler = object().get_component<engine::CanvasScaler>();
    if (!scaler) return;
    // The casts keep the fraction: 1080 x 1920 gives 1.78, so 1 (height); 1080 x 2400 gives 2.22,
    // so 0 (width).
    const float ratio =
        static_cast<float>(world().screen_height()) / static_cast<float>(world().screen_width());
    scaler->match_width_or_height = ratio > 1.8f ? 0.0f : 1.0f;
}
