#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the hierarchy.
//
// The world values (position, rotation, lossy scale, the local-to-world matrix) are kept
// once worked out: a change of local values (set_local_*, set_position, set_rotation,
// look_at, set_parent) marks this transform and its subtree stale, and the next read works
// out again only what is stale, parents first. A read of an unchanged transform is a load.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class SceneObject;

class Transform final : public Trackable {
  public:
    explicit Transform(SceneObject& object);

    SceneObject& object() const { return object_; }

    // Local to the parent. Setting the value a transform already has (bit for bit) changes
    // nothing, its pose stamp included.
    const Vec3& local_position() const { return local_position_; }
    void set_local_position(const Vec3& p);
    const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q);
    Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
    void set_local_euler_angles(const Vec3& degrees);
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s);

    // In world space.
    Vec3 position() const {
        if (stale_ & kMatrixStale) update_matrix();
        return position_;
    }
    void set_position(const Vec3& p);
    Quat rotation() const {
        if (stale_ & kRotationStale) update_rotation();
        return rotation_;
    }
    void set_rotation(const Quat& q);
    Vec3 euler_angles() const { return euler_from_quat(rotation()); }
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
    // World scale, ignoring any shear from rotated, non-uniformly scaled parents.
    Vec3 lossy_scale() const {
        if (stale_ & kScaleStale) update_scale();
        return lossy_scale_;
    }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    // Turns so that forward points at `target`, keeping `world_up` up.
    void look_at(const Vec3& target, const Vec3& world_up = Vec3(0, 1, 0));

    Mat4 local_matrix() const;
    Mat4 local_to_world() const {
        if (stale_ & kMatrixStale) update_matrix();
        return local_to_world_;
    }
    Mat4 world_to_local() const {
        if (stale_ & kInverseStale) update_inverse();
        return world_to_local_;
    }
    Vec3 transform_point(const Vec3& p) const { return Vec3(local_to_world() * Vec4(p, 1)); }
    Vec3 inverse_transform_point(const Vec3& p) const {
        return Vec3(world_to_local() * Vec4(p, 1));
    }
    Vec3 transform_direction(const Vec3& d) const { return rotation() * d; }

    // Pose stamp: a number that changes whenever this transform's world pose (position,
    // rotation, scale) may have changed (its own local values, an ancestor's, or its parent)
    // and stays the same while none of them change. Keep the stamp seen with the pose you last
    // read and compare: equal means that pose still holds. Stamps only grow and are never 0.
    // Costs a load while nothing changed.
    std::uint64_t pose_stamp() const {
        if (stale_ & kStampStale) update_stamp();
        return pose_stamp_;
    }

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

    // Which world values are out of date. A value stale here is stale in every descendant
    // too (a read brings the parents' value up to date first), so marking a subtree stops at
    // a transform that is stale in every value already.
    enum Stale : std::uint8_t {
        kMatrixStale = 1,  // local_to_world_ and position_
        kRotationStale = 2,
        kScaleStale = 4,
        kStampStale = 8,
        kInverseStale = 16,  // world_to_local_ (children placed in world space read it)
        kAllStale = 31,
    };

    void detach_from_parent();
    void destroyed() { mark_destroyed(); }
    // The local values or the parent changed: a new local stamp, and the subtree goes stale.
    void local_changed();
    void mark_stale();
    // Work out a stale world value (the parent's first).
    void update_matrix() const;
    void update_rotation() const;
    void update_scale() const;
    void update_stamp() const;
    void update_inverse() const;

    SceneObject& object_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t local_stamp_;
    // World values as last worked out (see Stale).
    mutable std::uint8_t stale_ = kAllStale;
    mutable Vec3 position_{0.0f};
    mutable Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 lossy_scale_{1.0f};
    mutable std::uint64_t pose_stamp_ = 0;
    mutable Mat4 local_to_world_{1.0f};
    mutable Mat4 world_to_local_{1.0f};
};

}  // namespace engine
