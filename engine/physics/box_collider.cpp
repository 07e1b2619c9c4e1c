/*
 * Registers the box's size as a field beside Collider's own.
 */
#include "engine/physics/box_collider.h"

#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider, Collider) { type.field("size", &BoxCollider::size); }

}  // namespace engine
