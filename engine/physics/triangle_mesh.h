#pragma once
// TriangleMesh: indexed triangles in an object's local space, and the named primitives.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    std::size_t triangle_count() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
};

// The triangles of a primitive, centred on the origin: "cube" (1 x 1 x 1), "plane" (1 x 1 in
// x and z, facing up) or "sphere" (diameter 1). Nothing for any other name.
std::optional<TriangleMesh> primitive_mesh(std::string_view name);

}  // namespace engine
