#include "engine/graphics/light.h"

#include "engine/core/transform.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light, Component) {
    type.field("color", &Light::color).field("intensity", &Light::intensity);
}

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace engine
