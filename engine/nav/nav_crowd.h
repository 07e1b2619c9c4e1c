#pragma once
// NavCrowd: the agents on one navigation mesh, moved together by Detour's crowd. Each agent
// follows a path corridor to its target, keeps its distance from the others (separation) and
// steers round those in its way (avoidance); overlaps left over are pushed apart.
//
// An agent is a slot number from add(). Its speed is what its params ask, except that it
// brakes at `acceleration` so as to stand still `stopping_distance` short of its path's end
// (the crowd's own slowdown near the end is made up for); there it stands, until it is pushed
// away or given a new target. An agent with no speed stands too. Standing agents still keep
// their distance: others push them aside.
//
// Limits, fixed at set-up:
//   - kMaxAgents agents; add() fails beyond that
//   - a corridor holds at most 256 polygons: a longer path ends early, as a partial one
//   - full path searches share 100 search steps per update, so with many new targets at once
//     some are planned over a few updates (their target state is Pending meanwhile)
// Nothing is allocated after set-up: update() and the queries use the crowd's own buffers
// and the caller's.
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class NavMesh;

class NavCrowd {
  public:
    static constexpr int kMaxAgents = 128;
    // An agent this near where it should stop has arrived.
    static constexpr float kArrivalTolerance = 0.01f;

    struct AgentParams {
        float radius = 0.5f;
        float height = 2.0f;
        float speed = 3.5f;           // metres per second
        float acceleration = 100.0f;  // metres per second squared
        float stopping_distance = 0.0f;
        // Off: walks through the others as if they were not there; they keep clear of it only
        // as of something of `radius` (make it small for an agent nobody should notice).
        bool avoidance = true;
    };

    enum class TargetState {
        None,     // no target: the agent stands
        Pending,  // planned over the next updates; meanwhile it walks the part planned so far
        Valid,    // a path to the target, or as near it as the mesh allows (partial)
        Failed,   // no path could be planned
    };

    // Set-up for `mesh`, which must outlive the crowd; ready() says whether it worked.
    explicit NavCrowd(const NavMesh& mesh);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;
    bool ready() const { return ready_; }

    // Adds an agent at a point of the mesh: its slot, or -1 when the crowd is full.
    int add(const Vec3& position, const AgentParams& params);
    void remove(int agent);
    void set_params(int agent, const AgentParams& params);

    // Plans a path to `target`, a point of the mesh; false when the point is not on it.
    bool request_target(int agent, const Vec3& target);
    // Moves the end of the agent's path to `target` along the mesh without planning again: a
    // target that moved a little. False when the path cannot be stretched there (no valid path
    // yet, or something in the way); plan instead.
    bool move_target(int agent, const Vec3& target);
    // The agent stands; its path is dropped.
    void reset_target(int agent);

    // Moves every agent `seconds` on.
    void update(float seconds);
    // How many updates ran (one per frame is the rule), and how many paths were planned.
    long update_count() const { return update_count_; }
    long plan_count() const { return plan_count_; }

    Vec3 position(int agent) const;
    Vec3 velocity(int agent) const;
    TargetState target_state(int agent) const;
    // The path ends short of the target, which cannot be reached.
    bool partial(int agent) const;
    // The rest of the path: where the agent is, then the corners ahead of it (into `out`, whose
    // storage is reused; at most NavMesh::kMaxCorners).
    void corners(int agent, std::vector<Vec3>& out) const;

  private:
    struct Detour;

    void prepare(int agent, float seconds);

    std::unique_ptr<Detour> detour_;
    bool ready_ = false;
    long update_count_ = 0;
    long plan_count_ = 0;
};

}  // namespace engine
