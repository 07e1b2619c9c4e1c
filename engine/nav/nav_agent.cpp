#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/reflect/registry.h"

namespace engine {

namespace {
// Moves smaller than this are rounding, not someone else moving the object.
constexpr float kMoveTolerance = 1e-3f;
}  // namespace

void NavAgent::set_destination(const Vec3& destination) {
    if (has_destination_ && destination == destination_) return;
    destination_ = destination;
    has_destination_ = true;
    replan_ = true;
}

void NavAgent::reset_path() {
    has_destination_ = false;
    replan_ = false;
    partial_ = false;
    corners_.clear();
    velocity_ = Vec3(0.0f);
}

float NavAgent::remaining_distance() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners_.size(); ++i)
        total += glm::distance(corners_[i - 1], corners_[i]);
    return total;
}

bool NavAgent::arrived() const { return has_path() && remaining_distance() <= stopping_distance; }

void NavAgent::on_create() { world().ensure_subsystem<NavigationSystem>(); }

// While disabled the object may have been moved by anything: find the mesh again.
void NavAgent::on_enable() { placed_.reset(); }
void NavAgent::on_disable() { velocity_ = Vec3(0.0f); }

void NavAgent::on_update() {
    velocity_ = Vec3(0.0f);
    if (!has_destination_) return;
    NavigationSystem& navigation = world().ensure_subsystem<NavigationSystem>();
    const NavMesh* mesh = navigation.mesh(world());
    if (!mesh) {
        corners_.clear();
        return;
    }
    const bool moved = !placed_ || glm::distance(transform().position(), *placed_) > kMoveTolerance;
    if (moved || replan_ || planned_build_ != navigation.build_count() || corners_.empty())
        if (!plan(*mesh, navigation.build_count(), moved)) return;
    walk(world().time().delta_time());
}

bool NavAgent::plan(const NavMesh& mesh, int build, bool place) {
    Vec3 start = transform().position();
    if (place) {
        // Only a short way: an agent far off the mesh is not teleported onto it.
        const std::optional<Vec3> on_mesh = mesh.nearest_point(start, mesh.settings().agent_height);
        if (!on_mesh) {
            if (!off_mesh_reported_)
                log::warning("Navigation agent '" + object().name() +
                             "' is not on the navigation mesh and stays where it is");
            off_mesh_reported_ = true;
            corners_.clear();
            placed_.reset();
            return false;
        }
        off_mesh_reported_ = false;
        start = *on_mesh;
    }
    NavPath path = mesh.find_path(start, destination_);
    corners_ = std::move(path.corners);
    partial_ = !path.complete;
    replan_ = false;
    planned_build_ = build;
    return !corners_.empty();
}

void NavAgent::walk(float seconds) {
    const Vec3 from = corners_.front();
    const float room = std::max(0.0f, remaining_distance() - stopping_distance);
    float step = std::min(std::max(0.0f, speed) * seconds, room);
    Vec3 position = from;
    while (step > 0.0f && corners_.size() > 1) {
        const float to_corner = glm::distance(position, corners_[1]);
        if (to_corner <= step) {
            position = corners_[1];
            step -= to_corner;
            corners_.erase(corners_.begin() + 1);
        } else {
            position += (corners_[1] - position) * (step / to_corner);
            step = 0.0f;
        }
    }
    corners_.front() = position;
    transform().set_position(position);
    placed_ = transform().position();
    if (seconds > 0.0f) velocity_ = (position - from) / seconds;

    const Vec3 flat(position.x - from.x, 0.0f, position.z - from.z);
    if (update_rotation && glm::length(flat) > 1e-5f)
        transform().set_rotation(glm::angleAxis(std::atan2(flat.x, flat.z), Vec3(0, 1, 0)));
}

ENGINE_REGISTER_COMPONENT(NavAgent, Component) {
    type.field("speed", &NavAgent::speed)
        .field("stopping_distance", &NavAgent::stopping_distance)
        .field("update_rotation", &NavAgent::update_rotation);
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
