#include "engine/nav/nav_agent.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/reflect/registry.h"

namespace engine {

namespace {
// Moves smaller than this are rounding, not someone else moving the object.
constexpr float kMoveTolerance = 1e-3f;
// Slower than this it is being nudged, not walking somewhere: it keeps its facing.
constexpr float kTurnSpeed = 0.05f;
}  // namespace

void NavAgent::set_destination(const Vec3& destination) {
    if (has_destination_ && destination == destination_) return;
    destination_ = destination;
    has_destination_ = true;
    request_due_ = true;
}

void NavAgent::reset_path() {
    has_destination_ = false;
    request_due_ = false;
    if (crowd_) crowd_->reset_target(slot_);
    corners_current_ = false;
    velocity_ = Vec3(0.0f);
}

bool NavAgent::displaced() const {
    return crowd_ && glm::distance(transform().position(), placed_) > kMoveTolerance;
}

bool NavAgent::path_pending() const {
    return request_due_ || displaced() ||
           (crowd_ && crowd_->target_state(slot_) == NavCrowd::TargetState::Pending);
}

bool NavAgent::has_path() const { return !corners().empty(); }

bool NavAgent::path_partial() const { return crowd_ && has_path() && crowd_->partial(slot_); }

const std::vector<Vec3>& NavAgent::corners() const {
    if (!corners_current_) {
        if (crowd_)
            crowd_->corners(slot_, corners_);
        else
            corners_.clear();
        corners_current_ = true;
    }
    return corners_;
}

float NavAgent::remaining_distance() const {
    const std::vector<Vec3>& path = corners();
    float total = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    return total;
}

bool NavAgent::arrived() const {
    return has_path() && !path_pending() &&
           remaining_distance() <= stopping_distance + NavCrowd::kArrivalTolerance;
}

void NavAgent::on_create() { world().ensure_subsystem<NavigationSystem>(); }

void NavAgent::on_enable() { world().ensure_subsystem<NavigationSystem>().add_agent(*this); }

void NavAgent::on_disable() {
    world().ensure_subsystem<NavigationSystem>().remove_agent(*this);
    velocity_ = Vec3(0.0f);
}

void NavAgent::leave_crowd() {
    crowd_ = nullptr;
    off_mesh_at_.reset();
    slot_ = -1;
    corners_current_ = false;
    request_due_ = has_destination_;
}

void NavAgent::before_crowd_update(NavCrowd& crowd, const NavMesh& mesh, double now) {
    // The crowd owns the positions of its agents: one moved by something else leaves it and
    // joins again where it was put.
    if (displaced()) {
        crowd_->remove(slot_);
        leave_crowd();
    }
    if (!crowd_ && !join(crowd, mesh)) return;
    crowd_->set_params(slot_, crowd_params(mesh));
    if (request_due_) plan(mesh, now);
}

NavCrowd::AgentParams NavAgent::crowd_params(const NavMesh& mesh) const {
    const NavBuildSettings& built_for = mesh.settings();
    return {built_for.agent_radius, built_for.agent_height, speed,
            acceleration,           stopping_distance,      avoidance};
}

bool NavAgent::join(NavCrowd& crowd, const NavMesh& mesh) {
    const Vec3 position = transform().position();
    // Where it was found off the mesh it is off it still, until moved or the mesh is rebuilt.
    if (off_mesh_at_ == position && off_mesh_reported_ == has_destination_) return false;
    // Only from near the mesh: an agent far off it is not teleported onto it.
    const std::optional<Vec3> on_mesh = mesh.nearest_point(position, mesh.settings().agent_height);
    if (!on_mesh) {
        // Said once, and only of one that is meant to walk.
        if (has_destination_ && !off_mesh_reported_)
            log::warning("Navigation agent '" + object().name() +
                         "' is not on the navigation mesh and stays where it is");
        off_mesh_reported_ = has_destination_;
        off_mesh_at_ = position;
        return false;
    }
    off_mesh_reported_ = false;
    off_mesh_at_.reset();
    const int slot = crowd.add(*on_mesh, crowd_params(mesh));
    if (slot < 0) {
        if (!full_reported_)
            log::warning("Navigation agent '" + object().name() + "' stays where it is: " +
                         std::to_string(NavCrowd::kMaxAgents) + " agents walk already");
        full_reported_ = true;
        return false;
    }
    full_reported_ = false;
    crowd_ = &crowd;
    slot_ = slot;
    placed_ = transform().position();
    corners_current_ = false;
    request_due_ = has_destination_;
    last_plan_ = -1e9;  // a first plan is never held back
    return true;
}

void NavAgent::plan(const NavMesh& mesh, double now) {
    const std::optional<Vec3> target = mesh.nearest_point(destination_);
    if (!target) return;
    if (crowd_->move_target(slot_, *target)) {
        request_due_ = false;
        return;
    }
    // A plan under way is finished first (then stretched, or replaced); a new one waits for
    // its turn.
    if (crowd_->target_state(slot_) == NavCrowd::TargetState::Pending) return;
    if (now - last_plan_ < kReplanInterval) return;
    crowd_->request_target(slot_, *target);
    last_plan_ = now;
    request_due_ = false;
}

void NavAgent::after_crowd_update() {
    if (!crowd_) return;
    corners_current_ = false;
    velocity_ = crowd_->velocity(slot_);
    const Vec3 position = crowd_->position(slot_);
    if (position != transform().position()) {
        transform().set_position(position);
        placed_ = transform().position();
    }
    const Vec3 flat(velocity_.x, 0.0f, velocity_.z);
    if (update_rotation && glm::length(flat) > kTurnSpeed)
        transform().set_rotation(glm::angleAxis(std::atan2(flat.x, flat.z), Vec3(0, 1, 0)));
}

ENGINE_REGISTER_COMPONENT(NavAgent, Component) {
    type.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("stopping_distance", &NavAgent::stopping_distance)
        .field("update_rotation", &NavAgent::update_rotation)
        .field("avoidance", &NavAgent::avoidance);
    type.property<Vec3>("destination", [](const NavAgent& a) { return a.destination(); })
        .property<bool>("path_pending", [](const NavAgent& a) { return a.path_pending(); })
        .property<bool>("has_path", [](const NavAgent& a) { return a.has_path(); })
        .property<bool>("path_partial", [](const NavAgent& a) { return a.path_partial(); })
        .property<bool>("arrived", [](const NavAgent& a) { return a.arrived(); })
        .property<float>("remaining_distance",
                         [](const NavAgent& a) { return a.remaining_distance(); })
        .property<Vec3>("velocity", [](const NavAgent& a) { return a.velocity(); })
        .property<std::vector<Vec3>>("corners", [](const NavAgent& a) { return a.corners(); });
    type.operation("ResetPath", &NavAgent::reset_path);
}

}  // namespace engine
