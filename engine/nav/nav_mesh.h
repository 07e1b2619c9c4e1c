#pragma once
// A navigation mesh built from world-space triangles, and path queries on it.
//
// Limits, fixed at build time:
//   - one tile: the level may span at most kMaxGridCells cells of cell_size x cell_size
//     (4096 x 1024 at the default 0.2 m, far beyond a phone level) and at most 65535 mesh
//     vertices; a larger level fails to build with a message that says so
//   - a path visits at most kMaxPathPolygons polygons and has at most kMaxCorners corners;
//     a longer one ends early, like a path to an unreachable point
//   - heights on the mesh lie up to one cell_height above the geometry they were built from
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;

namespace engine {

// What the mesh is built for: the agent's size and what it can step over.
struct NavBuildSettings {
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float max_climb = 0.4f;    // highest step an agent walks up or down
    float max_slope = 45.0f;   // degrees
    float cell_size = 0.2f;    // horizontal resolution of the voxel grid
    float cell_height = 0.1f;  // vertical resolution
};

// The level's geometry in world space. Walkable triangles make the surfaces agents walk on
// (where they are flat enough); an obstacle blocks them and carves its plan-view footprint
// out of every walkable surface between its lowest and highest point.
struct NavGeometryInput {
    std::vector<Vec3> walkable_vertices;
    std::vector<int> walkable_indices;  // three per triangle
    struct Obstacle {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
    };
    std::vector<Obstacle> obstacles;
};

// What is wrong with a triangle list (indices in threes, within the vertices, all vertices
// finite numbers), or an empty string.
std::string check_triangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices);

struct NavPath {
    // From the start (on the mesh) to the end (the point of the mesh nearest the target,
    // or as near as the mesh lets an agent get).
    std::vector<Vec3> corners;
    // False when the target could not be reached and the path ends short of it.
    bool complete = false;
};

class NavMesh {
  public:
    static constexpr int kMaxGridCells = 4096 * 1024;
    static constexpr int kMaxPathPolygons = 1024;
    static constexpr int kMaxCorners = 1024;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh. Returns an empty string on success, else what went wrong (the mesh
    // is then empty).
    std::string build(const NavGeometryInput& input, const NavBuildSettings& settings);
    int polygon_count() const;
    // What the mesh was last built for.
    const NavBuildSettings& settings() const;

    // The point of the mesh nearest `point` no farther than `max_distance` along any axis
    // (the whole mesh by default), or nothing.
    std::optional<Vec3> nearest_point(const Vec3& point, float max_distance = -1.0f) const;
    // The path between the points of the mesh nearest `from` and `to`; no corners when the
    // mesh is empty.
    NavPath find_path(const Vec3& from, const Vec3& to) const;

  private:
    friend class NavCrowd;
    // The Detour mesh the crowd walks; nullptr while the mesh is empty.
    dtNavMesh* detour_mesh() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
