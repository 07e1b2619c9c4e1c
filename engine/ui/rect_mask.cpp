/*
 * Registers the mask, which has no settings of its own.
 */
#include "engine/ui/rect_mask.h"

#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask, Component) {}

}  // namespace engine
