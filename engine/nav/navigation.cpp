#include "engine/nav/navigation.h"

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_settings.h"

namespace engine {

const NavMesh* NavigationSystem::mesh(World& world) {
    if (due(world)) build(world);
    return mesh_.get();
}

void NavigationSystem::run(World& world) {
    if (!due(world)) return;
    if (world.find_first<NavGeometry>() || world.find_first<NavAgent>())
        build(world);
    else
        mesh_.reset();  // a scene without navigation: drop the last level's mesh, say nothing
}

void NavigationSystem::build(World& world) {
    built_scene_ = world.current_scene();
    rebuild_requested_ = false;
    ++build_count_;
    mesh_.reset();

    NavGeometryInput input;
    for (const NavGeometry* geometry : world.find_all<NavGeometry>()) {
        if (!geometry->enabled()) continue;
        std::string bad;
        if (geometry->walkable) {
            bad = geometry->append_world_triangles(input.walkable_vertices, input.walkable_indices);
        } else {
            NavGeometryInput::Obstacle obstacle;
            bad = geometry->append_world_triangles(obstacle.vertices, obstacle.indices);
            if (bad.empty()) input.obstacles.push_back(std::move(obstacle));
        }
        if (!bad.empty())
            log::error("Navigation geometry of '" + geometry->object().name() +
                       "' left out: " + bad);
    }
    const NavMeshSettings* settings = world.find_first<NavMeshSettings>();
    auto built = std::make_unique<NavMesh>();
    const std::string failure = built->build(
        input, settings ? static_cast<const NavBuildSettings&>(*settings) : NavBuildSettings{});
    if (!failure.empty()) {
        log::error("Navigation mesh not built: " + failure + "; agents stay where they are");
        return;
    }
    mesh_ = std::move(built);
}

namespace nav {
std::vector<Vec3> calculate_path(World& world, const Vec3& from, const Vec3& to) {
    const NavMesh* mesh = world.ensure_subsystem<NavigationSystem>().mesh(world);
    return mesh ? mesh->find_path(from, to).corners : std::vector<Vec3>{};
}
}  // namespace nav

}  // namespace engine
