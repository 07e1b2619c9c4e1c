/*
 * Keeps one navigation mesh and its crowd in step with the loaded scene and moves the enabled
 * agents once per frame. Both run and mesh build when the scene has changed or a rebuild was
 * requested. The mesh and the crowd are set and dropped together, so either both exist or neither
 * does.
 */
#include "engine/nav/navigation.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_settings.h"

namespace engine {

NavigationSystem::NavigationSystem() { agents_.reserve(NavCrowd::kMaxAgents); }
NavigationSystem::~NavigationSystem() = default;

const NavMesh* NavigationSystem::mesh(World& world) {
    if (due(world)) build(world);
    return mesh_.get();
}

void NavigationSystem::run(World& world) {
    if (due(world)) {
        if (world.find_first<NavGeometry>() || world.find_first<NavAgent>()) {
            build(world);
        } else {
            // The scene is not marked as built, so later frames look again and pick up components
            // added afterwards.
            drop_mesh();  // a scene without navigation: drop the last level's mesh, say nothing
        }
    }
    if (!crowd_) return;
    const double now = world.time().time();
    // Three separate passes: all agents are prepared before the single crowd update, and all are
    // called again after it.
    for (NavAgent* agent : agents_) agent->before_crowd_update(*crowd_, *mesh_, now);
    crowd_->update(world.time().delta_time());
    for (NavAgent* agent : agents_) agent->after_crowd_update();
}

void NavigationSystem::add_agent(NavAgent& agent) { agents_.push_back(&agent); }

void NavigationSystem::remove_agent(NavAgent& agent) {
    const auto found = std::find(agents_.begin(), agents_.end(), &agent);
    // An agent that is not listed is ignored, so removing twice does no harm.
    if (found == agents_.end()) return;
    agents_.erase(found);
    if (agent.crowd_) agent.crowd_->remove(agent.slot_);
    agent.leave_crowd();
}

// Agents let go first, then the crowd goes, then the mesh it walks.
void NavigationSystem::drop_mesh() {
    for (NavAgent* agent : agents_) agent->leave_crowd();
    crowd_.reset();
    mesh_.reset();
}

void NavigationSystem::build(World& world) {
    // Marked before anything can fail, so a failed build is not repeated each frame. The count
    // rises on failure too, as the old mesh is gone either way.
    built_scene_ = world.current_scene();
    rebuild_requested_ = false;
    ++build_count_;
    drop_mesh();

    NavGeometryInput input;
    for (const NavGeometry* geometry : world.find_all<NavGeometry>()) {
        if (!geometry->enabled()) continue;
        std::string bad;
        if (geometry->walkable) {
            bad = geometry->append_world_triangles(input.walkable_vertices, input.walkable_indices);
        } else {
            NavGeometryInput::Obstacle obstacle;
            bad = geometry->append_world_triangles(obstacle.vertices, obstacle.indices);
            // An obstacle with a fault is left out whole, and the build goes on without it.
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
    // The crowd is made on the mesh object itself; moving the unique_ptr later does not change
    // that address.
    auto crowd = std::make_unique<NavCrowd>(*built);
    if (!crowd->ready()) {
        log::error("Navigation crowd not set up; agents stay where they are");
        return;
    }
    mesh_ = std::move(built);
    crowd_ = std::move(crowd);
}

namespace nav {
std::vector<Vec3> calculate_path(World& world, const Vec3& from, const Vec3& to) {
    // May create the system and build the mesh during this call.
    const NavMesh* mesh = world.ensure_subsystem<NavigationSystem>().mesh(world);
    return mesh ? mesh->find_path(from, to).corners : std::vector<Vec3>{};
}
}  // namespace nav

}  // namespace engine
