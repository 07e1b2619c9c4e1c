/*
 * Keeps the light in its world's EnabledList<Light> from on_enable to on_disable, and reads its
 * direction from the transform on each call instead of storing it.
 */
#include "engine/graphics/light.h"

#include "engine/core/transform.h"
#include "engine/graphics/enabled_list.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light, Component) {
    type.field("color", &Light::color).field("intensity", &Light::intensity);
}

Vec3 Light::direction() const { return transform().forward(); }

void Light::on_enable() { EnabledList<Light>::of(world()).add(*this); }

void Light::on_disable() { EnabledList<Light>::of(world()).remove(*this); }

}  // namespace engine
