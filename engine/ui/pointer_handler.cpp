/*
 * Registers the base of pointer receivers, which has no fields.
 */
#include "engine/ui/pointer_handler.h"

#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PointerHandler, Component) {}

}  // namespace engine
