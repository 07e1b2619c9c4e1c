/*
 * Finds the layout component on a graphic's own object and registers the fields that derived
 * graphics share: colour, pointer catching and masking.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rect_transform() const { return object().get_component<RectTransform>(); }

ENGINE_REGISTER_COMPONENT(Graphic, Component) {
    type.field("color", &Graphic::color)
        .field("raycast_target", &Graphic::raycast_target)
        .field("maskable", &Graphic::maskable);
}

}  // namespace engine
