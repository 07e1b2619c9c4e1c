#pragma once
// NavAgent: walks its object along paths on the scene's navigation mesh.
//
// Each frame, on game time, it moves its transform along the path to its destination at
// `speed` and stops `stopping_distance` short of the path's end. It plans again when the
// destination changes, when something else moved its object (a tween, a scene, a warp),
// and when the mesh was rebuilt. A destination off the mesh stands for the nearest point
// of the mesh; an unreachable one for the nearest point the agent can reach. A disabled
// agent leaves its transform alone.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class NavMesh;

class NavAgent final : public Component {
  public:
    float speed = 3.5f;  // metres per second
    float stopping_distance = 0.0f;
    // Turns the object about the vertical axis to face where it walks.
    bool update_rotation = true;

    void set_destination(const Vec3& destination);
    const Vec3& destination() const { return destination_; }
    // Forgets destination and path; the agent stands.
    void reset_path();

    // A new destination waits for the agent's next frame to be planned.
    bool path_pending() const { return replan_; }
    bool has_path() const { return !corners_.empty(); }
    // The path ends short of the destination, which cannot be reached.
    bool path_partial() const { return partial_; }
    // The rest of the path: where the agent is, then the corners ahead of it.
    const std::vector<Vec3>& corners() const { return corners_; }
    // Along the rest of the path.
    float remaining_distance() const;
    // Has a path and stands within the stopping distance of its end.
    bool arrived() const;
    // Its movement in the last frame, metres per second.
    const Vec3& velocity() const { return velocity_; }

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_update() override;

    ENGINE_DESCRIBED(NavAgent)

  private:
    bool plan(const NavMesh& mesh, int build, bool place);
    void walk(float seconds);

    Vec3 destination_{0.0f};
    bool has_destination_ = false;
    bool replan_ = false;
    bool partial_ = false;
    bool off_mesh_reported_ = false;
    std::vector<Vec3> corners_;
    // Where the agent last put its object; empty when it must find itself on the mesh again.
    std::optional<Vec3> placed_;
    int planned_build_ = -1;
    Vec3 velocity_{0.0f};
};

}  // namespace engine
