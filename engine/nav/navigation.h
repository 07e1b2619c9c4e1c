#pragma once
// NavigationSystem: the navigation mesh of the loaded scene, built from its NavGeometry
// with its NavMeshSettings. It is built once per scene load: at the first frame that finds
// navigation components in the scene, or earlier if something asks for it, and again on
// request. When nothing walkable is found it writes one error line and agents stand.
//
// Walkable geometry added after the build is left out until request_rebuild().
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavigationSystem final : public Subsystem {
  public:
    // The loaded scene's mesh, built now if it is due; nullptr when nothing walkable was found.
    const NavMesh* mesh(World& world);
    // Builds again on next use, after the level's walkable geometry changed.
    void request_rebuild() { rebuild_requested_ = true; }
    // Counts builds, so that a path planned on an older mesh is known to be stale.
    int build_count() const { return build_count_; }

    // The agents phase: the mesh of a newly loaded scene is built before its agents move.
    Phase phase() const override { return Phase::Agents; }
    void run(World& world) override;

  private:
    bool due(const World& world) const {
        return rebuild_requested_ || built_scene_ != world.current_scene();
    }
    void build(World& world);

    std::unique_ptr<NavMesh> mesh_;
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
