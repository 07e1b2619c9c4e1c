#include "engine/physics/box_collider.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider, Collider) { type.field("size", &BoxCollider::size); }

}  // namespace engine
