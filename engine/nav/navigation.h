#pragma once
// NavigationSystem: the navigation mesh of the loaded scene, built from its NavGeometry
// with its NavMeshSettings, and the crowd of agents walking it. The mesh is built once per
// scene load: at the first frame that finds navigation components in the scene, or earlier if
// something asks for it, and again on request; each build gets a new crowd, which the enabled
// agents join. When nothing walkable is found it writes one error line and agents stand.
//
// Walkable geometry added after the build is left out until request_rebuild().
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavAgent;

class NavigationSystem final : public Subsystem {
  public:
    NavigationSystem();
    ~NavigationSystem() override;

    // The loaded scene's mesh, built now if it is due; nullptr when nothing walkable was found.
    const NavMesh* mesh(World& world);
    // Builds again on next use, after the level's walkable geometry changed.
    void request_rebuild() { rebuild_requested_ = true; }
    // Counts builds, so that a path planned on an older mesh is known to be stale.
    int build_count() const { return build_count_; }

    // The crowd on the mesh; nullptr while there is no mesh.
    const NavCrowd* crowd() const { return crowd_.get(); }

    // The agents phase: the mesh of a newly loaded scene is built, then every enabled agent
    // moves, all in one update of the crowd.
    Phase phase() const override { return Phase::Agents; }
    void run(World& world) override;

  private:
    friend class NavAgent;
    void add_agent(NavAgent& agent);
    void remove_agent(NavAgent& agent);
    void drop_mesh();

    bool due(const World& world) const {
        return rebuild_requested_ || built_scene_ != world.current_scene();
    }
    void build(World& world);

    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;  // walks mesh_: goes first
    std::vector<NavAgent*> agents_;    // the enabled ones, in the order they were enabled
    int built_scene_ = -1;
    bool rebuild_requested_ = false;
    int build_count_ = 0;
};

namespace nav {
// The corners of the path an agent would walk from `from` to `to` (both brought onto the
// mesh), as far as the mesh allows; empty when the scene has no navigation mesh.
std::vector<Vec3> calculate_path(World& world, const Vec3& from, const Vec3& to);
}  // namespace nav

}  // namespace engine
