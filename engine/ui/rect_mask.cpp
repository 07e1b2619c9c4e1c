#include "engine/ui/rect_mask.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask, Component) {}

}  // namespace engine
