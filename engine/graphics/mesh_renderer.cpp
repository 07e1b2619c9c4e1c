#include "engine/graphics/mesh_renderer.h"

#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer, Component) {
    type.field("shape", &MeshRenderer::shape)
        .field("size", &MeshRenderer::size)
        .field("color", &MeshRenderer::color);
}

}  // namespace engine
