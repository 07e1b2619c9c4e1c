#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class SceneObject;

class Transform final : public Trackable {
public:
    explicit Transform(SceneObject& object) : object_(object) {}

    SceneObject& object() const { return object_; }

    // Local to the parent.
    const Vec3& local_position() const { return local_position_; }
    void set_local_position(const Vec3& p) { local_position_ = p; }
    const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q) { local_rotation_ = glm::normalize(q); }
    Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
    void set_local_euler_angles(const Vec3& degrees) { local_rotation_ = quat_from_euler(degrees); }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s) { local_scale_ = s; }

    // In world space.
    Vec3 position() const;
    void set_position(const Vec3& p);
    Quat rotation() const;
    void set_rotation(const Quat& q);
    Vec3 euler_angles() const { return euler_from_quat(rotation()); }
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
    // World scale, ignoring any shear from rotated, non-uniformly scaled parents.
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    // Turns so that forward points at `target`, keeping `world_up` up.
    void look_at(const Vec3& target, const Vec3& world_up = Vec3(0, 1, 0));

    Mat4 local_matrix() const;
    Mat4 local_to_world() const;
    Mat4 world_to_local() const { return glm::inverse(local_to_world()); }
    Vec3 transform_point(const Vec3& p) const { return Vec3(local_to_world() * Vec4(p, 1)); }
    Vec3 inverse_transform_point(const Vec3& p) const { return Vec3(world_to_local() * Vec4(p, 1)); }
    Vec3 transform_direction(const Vec3& d) const { return rotation() * d; }

    // Hierarchy. With keep_world the object stays where it is in the world; without, its
    // local values are kept and it moves with the new parent.
    Transform* parent() const { return parent_; }
    void set_parent(Transform* parent, bool keep_world = true);
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Transform* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // A descendant by a path of names separated by '/', or nullptr.
    Transform* find(std::string_view path) const;
    Transform& root();
    bool is_child_of(const Transform& ancestor) const;
    std::size_t sibling_index() const;
    void set_sibling_index(std::size_t index);

private:
    friend class World;
    friend class SceneObject;
    void detach_from_parent();
    void destroyed() { mark_destroyed(); }

    SceneObject& object_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
