#include "engine/nav/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <utility>

#include "engine/nav/nav_mesh.h"

namespace engine {

namespace {

// What an agent without avoidance is to the others.
constexpr float kGhostRadius = 0.05f;
constexpr float kMinAcceleration = 0.01f;
constexpr float kInstantAcceleration = 1e6f;
constexpr int kQueryNodes = 512;

struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

Vec3 to_vec(const float* v) { return Vec3(v[0], v[1], v[2]); }

// Along the corners the crowd steers by, when they reach the end of the path; infinity when
// the end lies beyond them.
float distance_to_end(const dtCrowdAgent& agent) {
    if (agent.ncorners == 0) return 0.0f;  // the crowd drops corners it stands on
    if (!(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END))
        return std::numeric_limits<float>::infinity();
    float total = dtVdist(agent.npos, agent.cornerVerts);
    for (int i = 1; i < agent.ncorners; ++i)
        total += dtVdist(&agent.cornerVerts[3 * (i - 1)], &agent.cornerVerts[3 * i]);
    return total;
}

}  // namespace

struct NavCrowd::Detour {
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd{dtAllocCrowd()};
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query{dtAllocNavMeshQuery()};
    dtQueryFilter filter;
    float mesh_radius = 0.5f;
    std::array<AgentParams, kMaxAgents> params{};
    // The path's end moved since the crowd last worked out the agent's corners.
    std::array<bool, kMaxAgents> corners_stale{};
    mutable std::array<float, 3 * NavMesh::kMaxCorners> corner_buffer{};

    float radius(const AgentParams& p) const {
        return p.avoidance ? std::max(0.0f, p.radius) : kGhostRadius;
    }
    // What the crowd is told of an agent: its params, with the speed it should walk at now.
    dtCrowdAgentParams detour_params(const AgentParams& p, float speed, bool avoid) const {
        dtCrowdAgentParams d{};
        d.radius = radius(p);
        d.height = std::max(0.01f, p.height);
        d.maxAcceleration = std::max(kMinAcceleration, p.acceleration);
        d.maxSpeed = speed;
        d.collisionQueryRange = p.avoidance ? d.radius * 12.0f : kGhostRadius;
        d.pathOptimizationRange = mesh_radius * 30.0f;
        d.separationWeight = 2.0f;
        d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        if (p.avoidance) d.updateFlags |= DT_CROWD_SEPARATION;
        if (avoid) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        return d;
    }
    dtCrowdAgent& agent(int index) const { return *crowd->getEditableAgent(index); }
};

NavCrowd::NavCrowd(const NavMesh& mesh) : detour_(std::make_unique<Detour>()) {
    Detour& d = *detour_;
    dtNavMesh* nav = mesh.detour_mesh();
    if (!nav || !d.crowd || !d.query) return;
    d.mesh_radius = std::max(kGhostRadius, mesh.settings().agent_radius);
    if (!d.crowd->init(kMaxAgents, d.mesh_radius, nav) ||
        dtStatusFailed(d.query->init(nav, kQueryNodes)))
        return;
    // Fewer refinement steps than Detour's default: plenty for a handful of agents in a level.
    dtObstacleAvoidanceParams avoidance = *d.crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDepth = 3;
    d.crowd->setObstacleAvoidanceParams(0, &avoidance);
    ready_ = true;
}

NavCrowd::~NavCrowd() = default;

int NavCrowd::add(const Vec3& position, const AgentParams& params) {
    Detour& d = *detour_;
    const dtCrowdAgentParams initial = d.detour_params(params, 0.0f, false);
    const int index = d.crowd->addAgent(glm::value_ptr(position), &initial);
    if (index >= 0) {
        d.params[static_cast<std::size_t>(index)] = params;
        d.corners_stale[static_cast<std::size_t>(index)] = false;
    }
    return index;
}

void NavCrowd::remove(int agent) { detour_->crowd->removeAgent(agent); }

void NavCrowd::set_params(int agent, const AgentParams& params) {
    detour_->params[static_cast<std::size_t>(agent)] = params;
}

bool NavCrowd::request_target(int agent, const Vec3& target) {
    Detour& d = *detour_;
    dtPolyRef ref = 0;
    float nearest[3];
    d.query->findNearestPoly(glm::value_ptr(target), d.crowd->getQueryHalfExtents(), &d.filter,
                             &ref, nearest);
    if (!ref || !d.crowd->requestMoveTarget(agent, ref, nearest)) return false;
    ++plan_count_;
    return true;
}

bool NavCrowd::move_target(int agent, const Vec3& target) {
    Detour& d = *detour_;
    dtCrowdAgent& a = d.agent(agent);
    if (a.targetState != DT_CROWDAGENT_TARGET_VALID || a.corridor.getPathCount() == 0) return false;
    dtPathCorridor& corridor = a.corridor;
    // Stretching a path that ends short of an unreachable target would make it look reached.
    if (a.partial) return false;
    corridor.moveTargetPosition(glm::value_ptr(target), d.query.get(), &d.filter);
    if (dtVdist2DSqr(corridor.getTarget(), glm::value_ptr(target)) >
        NavCrowd::kArrivalTolerance * NavCrowd::kArrivalTolerance) {
        // Blocked on the way: the path now ends as near as the stretch got, until a plan.
        return false;
    }
    // The crowd replans to its target itself when the corridor goes bad: keep it current.
    a.targetRef = corridor.getLastPoly();
    dtVcopy(a.targetPos, corridor.getTarget());
    // The crowd's update works out the corners to steer by; prepare() does it sooner, if it
    // needs them.
    d.corners_stale[static_cast<std::size_t>(agent)] = true;
    return true;
}

void NavCrowd::reset_target(int agent) { detour_->crowd->resetMoveTarget(agent); }

// Sets the speed the crowd moves the agent at in this update: its own, less as it brakes
// towards where it stops, none where it stands. While braking the crowd follows that speed at
// once, so that the agent stops where it should and not a frame or two later; and the crowd's
// own slowdown within two radii of the end is made up for.
//
// The end of a path whose target lies farther off in the plan view than the braking needs and
// than the slowdown begins leaves the speed alone, whatever corners lie on the way: the
// corners of a stretched path are worked out again only when the end is that near.
void NavCrowd::prepare(int agent, float seconds) {
    Detour& d = *detour_;
    const AgentParams& p = d.params[static_cast<std::size_t>(agent)];
    dtCrowdAgent& a = d.agent(agent);
    float speed = std::max(0.0f, p.speed);
    const float acceleration = std::max(kMinAcceleration, p.acceleration);
    bool braking = false;
    bool end_in_reach = a.targetState == DT_CROWDAGENT_TARGET_VALID && speed > 0.0f;
    if (end_in_reach && std::exchange(d.corners_stale[static_cast<std::size_t>(agent)], false)) {
        const float braking_room =
            std::max(0.0f, p.stopping_distance) +
            std::max({speed * speed / (2.0f * acceleration), speed * seconds, kArrivalTolerance});
        const float reach = std::max(braking_room, 2.0f * d.radius(p));
        // With room for rounding: the path is no shorter than the straight line.
        end_in_reach = dtVdist2D(a.npos, a.corridor.getTarget()) <= reach * 1.01f + 0.01f;
        if (end_in_reach)
            a.ncorners =
                a.corridor.findCorners(a.cornerVerts, a.cornerFlags, a.cornerPolys,
                                       DT_CROWDAGENT_MAX_CORNERS, d.query.get(), &d.filter);
    }
    if (end_in_reach) {
        const float room = distance_to_end(a) - std::max(0.0f, p.stopping_distance);
        if (room <= kArrivalTolerance) {
            speed = 0.0f;
            braking = true;
        } else if (std::isfinite(room)) {
            const float brake = std::min(std::sqrt(2.0f * acceleration * room), room / seconds);
            if (brake < speed) {
                speed = brake;
                braking = true;
            }
            const float slow_down = 2.0f * d.radius(p);
            const float* end = &a.cornerVerts[3 * (a.ncorners - 1)];
            if (slow_down > 0.0f)
                speed /= std::max(std::min(dtVdist2D(a.npos, end), slow_down) / slow_down, 1e-3f);
        }
    }
    // Avoidance steers round neighbours; without any it would only blur the velocity.
    const bool avoid = p.avoidance && speed > 0.0f && a.nneis > 0;
    dtCrowdAgentParams params = d.detour_params(p, speed, avoid);
    if (braking) params.maxAcceleration = kInstantAcceleration;
    d.crowd->updateAgentParameters(agent, &params);
}

void NavCrowd::update(float seconds) {
    if (!(seconds > 0.0f)) return;
    Detour& d = *detour_;
    for (int i = 0; i < kMaxAgents; ++i)
        if (d.agent(i).active) prepare(i, seconds);
    d.crowd->update(seconds, nullptr);
    ++update_count_;
}

Vec3 NavCrowd::position(int agent) const { return to_vec(detour_->agent(agent).npos); }
Vec3 NavCrowd::velocity(int agent) const { return to_vec(detour_->agent(agent).vel); }

NavCrowd::TargetState NavCrowd::target_state(int agent) const {
    switch (detour_->agent(agent).targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            return TargetState::Valid;
        case DT_CROWDAGENT_TARGET_FAILED:
            return TargetState::Failed;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return TargetState::Pending;
        default:
            return TargetState::None;
    }
}

bool NavCrowd::partial(int agent) const { return detour_->agent(agent).partial; }

void NavCrowd::corners(int agent, std::vector<Vec3>& out) const {
    out.clear();
    const TargetState state = target_state(agent);
    if (state != TargetState::Valid && state != TargetState::Pending) return;
    const Detour& d = *detour_;
    const dtPathCorridor& corridor = d.agent(agent).corridor;
    if (corridor.getPathCount() == 0) return;
    int count = 0;
    if (dtStatusFailed(d.query->findStraightPath(
            corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
            d.corner_buffer.data(), nullptr, nullptr, &count, NavMesh::kMaxCorners)))
        return;
    for (int i = 0; i < count; ++i) out.push_back(to_vec(&d.corner_buffer[3 * i]));
}

}  // namespace engine
