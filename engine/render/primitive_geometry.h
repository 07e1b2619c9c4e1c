#pragma once
// Triangle meshes of the unit primitives, centred on the origin: a 1 x 1 x 1 box, a sphere
// and an upright cylinder of diameter 1 and height 1, and a 1 x 1 plane facing +y. Front faces
// wind counter-clockwise as seen on screen.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    // Adds a triangle facing away from the mesh along its vertices' normals.
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

MeshData make_box();
MeshData make_sphere(int segments, int rings);
MeshData make_cylinder(int segments);
MeshData make_plane();

}  // namespace engine
