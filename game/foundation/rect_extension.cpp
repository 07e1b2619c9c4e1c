/*
 * Goes through the component's scene object, so any component can ask.
 */
#include "game/foundation/rect_extension.h"

#include "engine/core/scene_object.h"

engine::RectTransform* RectExtension::rect(const engine::Component& component) {
    return component.object().get_component<engine::RectTransform>();
}
