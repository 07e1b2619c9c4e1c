#include "engine/nav/nav_geometry.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/reflect/registry.h"

namespace engine {

namespace {

// Corner i of a unit box has x, y, z from bits 0, 1, 2.
constexpr int kBoxTriangles[] = {0, 1, 5, 0, 5, 4,   // y = -1/2
                                 2, 3, 7, 2, 7, 6,   // y = +1/2
                                 0, 1, 3, 0, 3, 2,   // z = -1/2
                                 4, 5, 7, 4, 7, 6,   // z = +1/2
                                 0, 2, 6, 0, 6, 4,   // x = -1/2
                                 1, 3, 7, 1, 7, 5};  // x = +1/2
// Corner i of a unit plane has x, z from bits 0, 1.
constexpr int kPlaneTriangles[] = {0, 1, 3, 0, 3, 2};

}  // namespace

std::string NavGeometry::append_world_triangles(std::vector<Vec3>& out_vertices,
                                                std::vector<int>& out_indices) const {
    std::vector<Vec3> local;
    std::vector<int> triangles;
    switch (shape) {
        case NavShape::Box:
            for (int i = 0; i < 8; ++i)
                local.push_back(center + size * (Vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1) - 0.5f));
            triangles.assign(std::begin(kBoxTriangles), std::end(kBoxTriangles));
            break;
        case NavShape::Plane:
            for (int i = 0; i < 4; ++i)
                local.push_back(center + size * Vec3((i & 1) - 0.5f, 0.0f, ((i >> 1) & 1) - 0.5f));
            triangles.assign(std::begin(kPlaneTriangles), std::end(kPlaneTriangles));
            break;
        case NavShape::Mesh:
            if (std::string bad = check_triangles(vertices, indices); !bad.empty()) return bad;
            local = vertices;
            triangles = indices;
            break;
    }
    const Mat4 to_world = transform().local_to_world();
    const int first = static_cast<int>(out_vertices.size());
    for (const Vec3& v : local) out_vertices.push_back(Vec3(to_world * Vec4(v, 1.0f)));
    for (const int i : triangles) out_indices.push_back(first + i);
    return {};
}

void NavGeometry::on_create() { world().ensure_subsystem<NavigationSystem>(); }

ENGINE_REGISTER_COMPONENT(NavGeometry, Component) {
    type.field("shape", &NavGeometry::shape)
        .field("center", &NavGeometry::center)
        .field("size", &NavGeometry::size)
        .field("vertices", &NavGeometry::vertices)
        .field("indices", &NavGeometry::indices)
        .field("walkable", &NavGeometry::walkable);
}

}  // namespace engine
