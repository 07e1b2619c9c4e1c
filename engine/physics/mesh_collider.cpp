/*
 * Checks a MeshCollider's named or authored triangles each time it is enabled and keeps its own
 * mesh for shape() to point at. Triangles that cannot be used are logged and replaced by an empty
 * mesh, from which the physics world builds no shape.
 */
#include "engine/physics/mesh_collider.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshCollider, Collider) {
    type.field("primitive", &MeshCollider::primitive);
    type.field("vertices", &MeshCollider::vertices);
    type.field("indices", &MeshCollider::indices);
    type.property<int>("triangle_count", [](const MeshCollider& c) {
        return static_cast<int>(c.mesh().triangle_count());
    });
}

namespace {

// The authored triangles, or the reason they cannot be used.
std::variant<TriangleMesh, std::string> authored_mesh(const MeshCollider& c) {
    // A primitive name wins over authored vertices and indices, even when it is unknown.
    if (!c.primitive.empty()) {
        if (auto mesh = primitive_mesh(c.primitive)) return std::move(*mesh);
        return fmt::format("unknown primitive \"{}\"", c.primitive);
    }
    if (c.indices.empty()) return std::string("no triangles");
    if (c.indices.size() % 3 != 0)
        return fmt::format("{} indices, not a multiple of 3", c.indices.size());
    TriangleMesh mesh;
    mesh.vertices = c.vertices;
    mesh.indices.reserve(c.indices.size());
    for (const int index : c.indices) {
        // With 4 vertices only 0 to 3 pass; Bullet is later given these indices as they are.
        if (index < 0 || static_cast<std::size_t>(index) >= c.vertices.size())
            return fmt::format("index {} outside the {} vertices", index, c.vertices.size());
        mesh.indices.push_back(static_cast<std::uint32_t>(index));
    }
    return mesh;
}

}  // namespace

void MeshCollider::on_enable() {
    auto result = authored_mesh(*this);
    if (auto* reason = std::get_if<std::string>(&result)) {
        log::error(fmt::format("MeshCollider on \"{}\": {}; it collides with nothing",
                               object().name(), *reason));
        mesh_ = {};
    } else {
        mesh_ = std::move(std::get<TriangleMesh>(result));
    }
    // Last, because the physics world reads the triangles through shape() when it builds the
    // collider.
    Collider::on_enable();
}

}  // namespace engine
