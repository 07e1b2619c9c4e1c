/*
 * Builds the vertex and index lists of the unit primitives. Each maker pushes vertices with
 * outward normals, then passes index triples to add_triangle(), which settles the winding from
 * those normals; the makers can therefore list corners in either direction, but the vertices must
 * be in the mesh first. Corners on sharp edges are repeated with one normal per face, while curved
 * sides share smooth normals between neighbouring triangles.
 */
#include "engine/render/primitive_geometry.h"

#include <cmath>
#include <numbers>

namespace engine {

void MeshData::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The world is left-handed (x right, y up, z ahead) and so is the screen, so a triangle
    // that appears counter-clockwise has cross(b - a, c - a) pointing away from the viewer.
    const Vec3& pa = vertices[a].position;
    const Vec3 face = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    const Vec3 outward = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    // Only the sign matters, so the summed normals need no normalising. For (-0.5, 0, -0.5), (0.5,
    // 0, -0.5), (0.5, 0, 0.5) with normals up, the cross product is (0, -1, 0) and the dot product
    // -3, so the order is kept.
    if (glm::dot(face, outward) > 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

namespace {

// A flat quad from four corners in order around it, all with one normal.
void add_quad(MeshData& mesh, const Vec3 (&corners)[4], const Vec3& normal) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Vec3& p : corners) mesh.vertices.push_back({p, normal});
    // Splits the quad along the diagonal from corner 0 to corner 2, which is why the corners must
    // run around it.
    mesh.add_triangle(base, base + 1, base + 2);
    mesh.add_triangle(base, base + 2, base + 3);
}

}  // namespace

MeshData make_box() {
    MeshData mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            Vec3 normal(0.0f);
            normal[axis] = side * 2.0f;
            // The two axes that span the face: for axis 1 (y), u is 2 (z) and v is 0 (x).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 corners[4];
            const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = side;
                corners[i][u] = us[i];
                corners[i][v] = vs[i];
            }
            add_quad(mesh, corners, normal);
        }
    }
    return mesh;
}

MeshData make_sphere(int segments, int rings) {
    MeshData mesh;
    constexpr float kPi = std::numbers::pi_v<float>;
    // Both loops include their end, so the last column repeats the first one's positions and no
    // index has to wrap. 16 segments and 10 rings give 11 rows of 17 vertices. Both counts are
    // divisors and must be positive.
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        for (int segment = 0; segment <= segments; ++segment) {
            const float azimuth =
                2.0f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
            const Vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                         std::sin(polar) * std::sin(azimuth));
            mesh.vertices.push_back({n * 0.5f, n});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t ring = 0; ring < static_cast<std::uint32_t>(rings); ++ring) {
        for (std::uint32_t segment = 0; segment < static_cast<std::uint32_t>(segments); ++segment) {
            // a and b are neighbours on one ring, c and d lie below them on the next. With 16
            // segments a row is 17 long, so ring 1, segment 0 gives 17, 18, 34 and 35.
            const std::uint32_t a = ring * row + segment, b = a + 1, c = a + row, d = c + 1;
            if (ring > 0) mesh.add_triangle(a, b, d);  // the poles have one triangle per segment
            if (ring + 1 < static_cast<std::uint32_t>(rings)) mesh.add_triangle(a, d, c);
        }
    }
    return mesh;
}

MeshData make_cylinder(int segments) {
    MeshData mesh;
    constexpr float kPi = std::numbers::pi_v<float>;
    auto rim = [&](int segment) {
        const float a = 2.0f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
        return Vec3(std::cos(a), 0.0f, std::sin(a));
    };
    // Side: one pair of vertices per segment edge, with smooth normals.
    for (int segment = 0; segment <= segments; ++segment) {
        const Vec3 n = rim(segment);
        mesh.vertices.push_back({n * 0.5f + Vec3(0, -0.5f, 0), n});
        mesh.vertices.push_back({n * 0.5f + Vec3(0, 0.5f, 0), n});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // Even indices are on the bottom rim and odd ones on the top, so a and b form one vertical
        // edge, c and d the next.
        const std::uint32_t a = 2 * s, b = a + 1, c = a + 2, d = a + 3;
        mesh.add_triangle(a, c, d);
        mesh.add_triangle(a, d, b);
    }
    // Caps: a fan around a centre vertex each, with flat normals.
    for (float y : {-0.5f, 0.5f}) {
        const Vec3 normal(0, y * 2.0f, 0);
        // Taken before the centre is pushed, so it is the centre's own index and the rim starts at
        // centre + 1.
        const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({Vec3(0, y, 0), normal});
        for (int segment = 0; segment <= segments; ++segment)
            mesh.vertices.push_back({rim(segment) * 0.5f + Vec3(0, y, 0), normal});
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            mesh.add_triangle(centre, centre + 1 + s, centre + 2 + s);
    }
    return mesh;
}

MeshData make_plane() {
    MeshData mesh;
    add_quad(mesh, {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}},
             {0, 1, 0});
    return mesh;
}

}  // namespace engine
