/*
 * Builds the cube, plane and sphere meshes in code, a fresh copy on each call, and picks one by
 * exact, case-sensitive name. Triangles are wound counter-clockwise seen from outside (from above
 * for the plane), so the cross product of their edges points outward; new shapes should keep that
 * order.
 */
#include "engine/physics/triangle_mesh.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

TriangleMesh cube() {
    TriangleMesh mesh;
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 (binary 101) is (0.5,
    // -0.5, 0.5). The face lists below rely on this numbering.
    for (int i = 0; i < 8; ++i)
        mesh.vertices.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                   i & 4 ? 0.5f : -0.5f);
    // Two triangles per face.
    mesh.indices = {0, 2, 3, 0, 3, 1,   // -z
                    4, 5, 7, 4, 7, 6,   // +z
                    0, 4, 6, 0, 6, 2,   // -x
                    1, 3, 7, 1, 7, 5,   // +x
                    0, 1, 5, 0, 5, 4,   // -y
                    2, 6, 7, 2, 7, 3};  // +y
    return mesh;
}

TriangleMesh plane() {
    TriangleMesh mesh;
    mesh.vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    mesh.indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

TriangleMesh sphere() {
    constexpr int kRings = 8;
    constexpr int kSegments = 16;
    constexpr float kPi = std::numbers::pi_v<float>;
    TriangleMesh mesh;
    for (int ring = 0; ring <= kRings; ++ring) {
        const float polar = kPi * static_cast<float>(ring) / kRings;
        for (int segment = 0; segment < kSegments; ++segment) {
            const float azimuth = 2.0f * kPi * static_cast<float>(segment) / kSegments;
            mesh.vertices.emplace_back(0.5f * std::sin(polar) * std::cos(azimuth),
                                       0.5f * std::cos(polar),
                                       0.5f * std::sin(polar) * std::sin(azimuth));
        }
    }
    // Wraps the segment so that the last column joins the first: at(2, 16) is 32, the same vertex
    // as at(2, 0).
    const auto at = [](int ring, int segment) {
        return static_cast<std::uint32_t>(ring * kSegments + segment % kSegments);
    };
    for (int ring = 0; ring < kRings; ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            const std::uint32_t a = at(ring, segment), b = at(ring, segment + 1);
            const std::uint32_t c = at(ring + 1, segment), d = at(ring + 1, segment + 1);
            // At the poles a whole ring shares one position, so one triangle of each quad would
            // have no area. Skipping it there leaves 224 triangles.
            if (ring > 0) mesh.indices.insert(mesh.indices.end(), {a, b, c});
            if (ring < kRings - 1) mesh.indices.insert(mesh.indices.end(), {b, d, c});
        }
    }
    return mesh;
}

}  // namespace

std::optional<TriangleMesh> primitive_mesh(std::string_view name) {
    if (name == "cube") return cube();
    if (name == "plane") return plane();
    if (name == "sphere") return sphere();
    return std::nullopt;
}

}  // namespace engine
