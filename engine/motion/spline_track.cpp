/*
 * Puts a curve given in the object's local space into the world. The curve is cached, and its
 * results go through the current transform on each query, so moving the track needs no rebuild.
 * Distances are measured in local units, before any scale.
 */
#include "engine/motion/spline_track.h"

#include "engine/core/transform.h"
#include "engine/reflect/registry.h"

namespace engine {

const SplineCurve& SplineTrack::curve() const {
    // Compares all the points on each call, so edits to either field are picked up without a
    // notification.
    if (curve_.points() != points || curve_.closed() != closed)
        curve_ = SplineCurve(points, closed);
    return curve_;
}

Vec3 SplineTrack::position_at(float distance) const {
    return transform().transform_point(curve().point_at(distance));
}

Vec3 SplineTrack::direction_at(float distance) const {
    return world_direction(curve().direction_at(distance));
}

Vec3 SplineTrack::world_direction(const Vec3& local_direction) const {
    // The 3x3 part leaves out the translation; scale can change the length, hence the division
    // below.
    const Vec3 d = glm::mat3(transform().local_to_world()) * local_direction;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : Vec3(0, 0, 1);
}

void SplineTrack::place(Transform& target, float distance) const {
    const SplineCurve::Pose pose = curve().pose_at(distance);
    const Vec3 position = transform().transform_point(pose.point);
    target.set_position(position);
    target.look_at(position + world_direction(pose.direction));
}

ENGINE_REGISTER_COMPONENT(SplineTrack, Component) {
    type.field("points", &SplineTrack::points).field("closed", &SplineTrack::closed);
    type.property<float>("length", [](const SplineTrack& t) { return t.length(); });
}

}  // namespace engine
