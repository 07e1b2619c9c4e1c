#include "engine/ui/pointer_handler.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PointerHandler, Component) {}

}  // namespace engine
