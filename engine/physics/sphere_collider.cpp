/*
 * Registers the sphere collider for reflection, with its radius as a field.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider, Collider) {
    type.field("radius", &SphereCollider::radius);
}

}  // namespace engine
