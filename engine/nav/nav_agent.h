#pragma once
// NavAgent: walks its object along paths on the scene's navigation mesh, as one of the crowd
// of agents on that mesh (see NavCrowd): agents keep apart and steer round each other.
//
// The navigation system moves every agent once per frame, in the agents phase, after the
// frame's updates: a destination set in an update is planned and walked in the same frame.
// An agent walks at `speed` on game time, reaching it and braking at `acceleration`, and
// stands `stopping_distance` short of its path's end. A destination that moved a little
// stretches the path it has; one that moved farther is planned anew, at most every
// kReplanInterval seconds per agent (path_pending() meanwhile). A destination off the mesh
// stands for the nearest point of the mesh; an unreachable one for the nearest point the agent
// can reach. When something else moves the object (a tween, a scene, a warp) the agent goes on
// from there; the mesh rebuilt, it plans again. A disabled agent leaves the crowd and its
// transform alone.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_crowd.h"
#include "engine/reflect/described.h"

namespace engine {

class NavMesh;

class NavAgent final : public Component {
  public:
    static constexpr float kReplanInterval = 0.25f;  // seconds of game time

    float speed = 3.5f;           // metres per second
    float acceleration = 100.0f;  // metres per second squared
    float stopping_distance = 0.0f;
    // Turns the object about the vertical axis to face where it walks.
    bool update_rotation = true;
    // Keeps its distance from the other agents and steers round them. Off, it walks its path
    // through them and they hardly notice it: an invisible walker.
    bool avoidance = true;

    void set_destination(const Vec3& destination);
    const Vec3& destination() const { return destination_; }
    // Forgets destination and path; the agent stands.
    void reset_path();

    // A destination waiting to be planned or being planned, or an object moved by something
    // else: the agent plans again from where it is.
    bool path_pending() const;
    bool has_path() const;
    // The path ends short of the destination, which cannot be reached.
    bool path_partial() const;
    // The rest of the path: where the agent is, then the corners ahead of it.
    const std::vector<Vec3>& corners() const;
    // Along the rest of the path.
    float remaining_distance() const;
    // Has a path and stands within the stopping distance of its end.
    bool arrived() const;
    // Its movement in the last frame, metres per second.
    const Vec3& velocity() const { return velocity_; }

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(NavAgent)

  private:
    friend class NavigationSystem;

    // The navigation system's calls around the crowd's update.
    void before_crowd_update(NavCrowd& crowd, const NavMesh& mesh, double now);
    void after_crowd_update();
    // The crowd is gone (a new mesh, or none).
    void leave_crowd();

    bool displaced() const;
    NavCrowd::AgentParams crowd_params(const NavMesh& mesh) const;
    bool join(NavCrowd& crowd, const NavMesh& mesh);
    void plan(const NavMesh& mesh, double now);

    Vec3 destination_{0.0f};
    bool has_destination_ = false;
    // The destination changed since it was last handed to the crowd.
    bool request_due_ = false;
    double last_plan_ = -1e9;
    bool off_mesh_reported_ = false;
    std::optional<Vec3> off_mesh_at_;  // where it last failed to join for being off the mesh
    bool full_reported_ = false;
    NavCrowd* crowd_ = nullptr;
    int slot_ = -1;
    // Where the agent last put its object (or found it, when it joined the crowd).
    Vec3 placed_{0.0f};
    Vec3 velocity_{0.0f};
    // Worked out from the crowd when asked for, once per crowd update.
    mutable std::vector<Vec3> corners_;
    mutable bool corners_current_ = false;
};

}  // namespace engine
