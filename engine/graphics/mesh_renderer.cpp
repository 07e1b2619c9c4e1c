/*
 * Lists the renderer in its world's EnabledList<MeshRenderer> from on_enable to on_disable; the
 * list holds plain pointers.
 */
#include "engine/graphics/mesh_renderer.h"

#include "engine/graphics/enabled_list.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer, Component) {
    type.field("shape", &MeshRenderer::shape)
        .field("size", &MeshRenderer::size)
        .field("color", &MeshRenderer::color);
    // Run-time state, so described read-only instead of as fields like the three above.
    type.read_only("flash", &MeshRenderer::flash).read_only("glow", &MeshRenderer::glow);
}

void MeshRenderer::on_enable() { EnabledList<MeshRenderer>::of(world()).add(*this); }

void MeshRenderer::on_disable() { EnabledList<MeshRenderer>::of(world()).remove(*this); }

}  // namespace engine
