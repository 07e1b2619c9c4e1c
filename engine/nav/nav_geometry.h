#pragma once
// NavGeometry: marks an object's shape as level geometry for the navigation mesh. The shape
// is in the object's local space and follows its transform; it is read when the mesh is
// built (once per scene load, or on request).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

enum class NavShape {
    Box,    // `size` across, around `center`
    Plane,  // flat, `size.x` by `size.z`, at the height of `center`
    Mesh,   // `vertices` and `indices`, three per triangle
};

class NavGeometry final : public Component {
  public:
    NavShape shape = NavShape::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    // Off: an obstacle, carved out of the walkable surfaces under and around it.
    bool walkable = true;

    // The shape's triangles in world space, appended; what is wrong with an authored mesh
    // otherwise (nothing is appended then).
    std::string append_world_triangles(std::vector<Vec3>& out_vertices,
                                       std::vector<int>& out_indices) const;

    void on_create() override;

    ENGINE_DESCRIBED(NavGeometry)
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::NavShape, {engine::NavShape::Box, "Box"},
                  {engine::NavShape::Plane, "Plane"}, {engine::NavShape::Mesh, "Mesh"});
