#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Mat4 Transform::local_matrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

Mat4 Transform::local_to_world() const {
    return parent_ ? parent_->local_to_world() * local_matrix() : local_matrix();
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Transform::set_position(const Vec3& p) {
    local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
}

void Transform::set_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Transform::lossy_scale() const {
    return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
    const Vec3 direction = target - position();
    if (glm::length(direction) < 1e-6f) return;
    const Vec3 f = glm::normalize(direction);
    Vec3 up = world_up;
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
    // quatLookAtLH builds a rotation whose +z is the direction, matching our forward.
    set_rotation(glm::quatLookAtLH(f, up));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->is_child_of(*this)) return;  // would make a cycle
    const bool was_active = object_.active_in_hierarchy();
    const Vec3 world_position = position();
    const Quat world_rotation = rotation();
    const Vec3 world_scale = lossy_scale();
    if (object_.observed() || (parent_ && parent_->object().observed()) ||
        (parent && parent->object().observed()))
        object_.world().note_observed_change();
    detach_from_parent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_position(world_position);
        set_rotation(world_rotation);
        const Vec3 parent_scale = parent_ ? parent_->lossy_scale() : Vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            local_scale_[i] =
                parent_scale[i] != 0.0f ? world_scale[i] / parent_scale[i] : world_scale[i];
    }
    object_.world().handle_activation_change(object_, was_active);
}

void Transform::detach_from_parent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const auto it = std::find_if(at->children_.begin(), at->children_.end(),
                                     [&](Transform* c) { return c->object().name() == name; });
        if (it == at->children_.end()) return nullptr;
        at = *it;
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::is_child_of(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

std::size_t Transform::sibling_index() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::set_sibling_index(std::size_t index) {
    if (!parent_) return;
    if (object_.observed()) object_.world().note_observed_change();
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

}  // namespace engine
