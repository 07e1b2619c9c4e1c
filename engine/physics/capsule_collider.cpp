/*
 * Registers the capsule's radius, height and direction as component fields, on top of those
 * registered for Collider.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider, Collider) {
    type.field("radius", &CapsuleCollider::radius);
    type.field("height", &CapsuleCollider::height);
    type.field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
