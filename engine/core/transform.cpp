/*
 * Keeps a transform's local values and derives its world values from them and the parent's on
 * demand. Setters store a local value, take a new stamp and mark the subtree stale. Reads come
 * back through the update functions, which bring the parent up to date first and clear only their
 * own stale bit. World-space setters convert to local values and go through the local setters.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// The counter of local stamps, for every transform of the process.
std::atomic<std::uint64_t> g_last_stamp{0};

// The first stamp is 1, and the counter is shared, so a later change to another transform still
// gets a higher number; update_stamp relies on that.
std::uint64_t next_stamp() { return g_last_stamp.fetch_add(1, std::memory_order_relaxed) + 1; }

template <class T>
bool same_bits(const T& a, const T& b) {
    // Bits, not ==: going from 0.0 to -0.0 counts as a change, while setting the same NaN again
    // does not.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Transform::Transform(SceneObject& object) : object_(object), local_stamp_(next_stamp()) {}

void Transform::local_changed() {
    local_stamp_ = next_stamp();
    mark_stale();
}

void Transform::mark_stale() {
    if (stale_ == kAllStale) return;  // and so is the whole subtree
    stale_ = kAllStale;
    for (Transform* child : children_) child->mark_stale();
}

void Transform::set_local_position(const Vec3& p) {
    if (same_bits(p, local_position_)) return;
    local_position_ = p;
    local_changed();
}

void Transform::set_local_rotation(const Quat& q) {
    const Quat normalized = glm::normalize(q);
    if (same_bits(normalized, local_rotation_)) return;
    local_rotation_ = normalized;
    local_changed();
}

void Transform::set_local_euler_angles(const Vec3& degrees) {
    const Quat q = quat_from_euler(degrees);
    if (same_bits(q, local_rotation_)) return;
    local_rotation_ = q;
    local_changed();
}

void Transform::set_local_scale(const Vec3& s) {
    if (same_bits(s, local_scale_)) return;
    local_scale_ = s;
    local_changed();
}

Mat4 Transform::local_matrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

void Transform::update_matrix() const {
    if (parent_) {
        const Mat4 parent_matrix = parent_->local_to_world();
        local_to_world_ = parent_matrix * local_matrix();
        position_ = Vec3(parent_matrix * Vec4(local_position_, 1));
    } else {
        local_to_world_ = local_matrix();
        position_ = local_position_;
    }
    stale_ &= ~kMatrixStale;
}

void Transform::update_rotation() const {
    rotation_ = parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
    stale_ &= ~kRotationStale;
}

void Transform::update_scale() const {
    lossy_scale_ = parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
    stale_ &= ~kScaleStale;
}

void Transform::update_inverse() const {
    world_to_local_ = glm::inverse(local_to_world());
    stale_ &= ~kInverseStale;
}

void Transform::update_stamp() const {
    // The newest change between here and the root decides: a local stamp of 5 under a parent at 9
    // gives 9. Reparenting takes a fresh local stamp, so the result grows even under a parent
    // whose own stamp is older.
    pose_stamp_ = parent_ ? std::max(local_stamp_, parent_->pose_stamp()) : local_stamp_;
    stale_ &= ~kStampStale;
}

void Transform::set_position(const Vec3& p) {
    set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

void Transform::set_rotation(const Quat& q) {
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
    const Vec3 direction = target - position();
    if (glm::length(direction) < 1e-6f) return;
    const Vec3 f = glm::normalize(direction);
    Vec3 up = world_up;
    // A direction along the up vector leaves the roll undefined, so another axis stands in: with
    // the default up, a target directly above gives a dot product of 1 and +z is used.
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
    // quatLookAtLH builds a rotation whose +z is the direction, matching our forward.
    set_rotation(glm::quatLookAtLH(f, up));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->is_child_of(*this)) return;  // would make a cycle
    const bool was_active = object_.active_in_hierarchy();
    // Taken while the old parent is still linked; detaching changes what these reads return.
    const Vec3 world_position = position();
    const Quat world_rotation = rotation();
    const Vec3 world_scale = lossy_scale();
    if (object_.observed() || (parent_ && parent_->object().observed()) ||
        (parent && parent->object().observed()))
        object_.world().note_observed_change();
    detach_from_parent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    local_changed();
    if (keep_world) {
        set_position(world_position);
        set_rotation(world_rotation);
        const Vec3 parent_scale = parent_ ? parent_->lossy_scale() : Vec3(1.0f);
        // Written without local_changed: every world value here has been stale since the call
        // above and none has been read since. A world scale of 6 under a parent scale of 2 becomes
        // 3; an axis the parent scales by 0 cannot be divided out and takes the world scale as it
        // is.
        for (int i = 0; i < 3; ++i)
            local_scale_[i] =
                parent_scale[i] != 0.0f ? world_scale[i] / parent_scale[i] : world_scale[i];
    }
    // Comes last, so that callbacks run from here find the new parent and pose in place.
    object_.world().handle_activation_change(object_, was_active);
}

void Transform::detach_from_parent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    local_changed();
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        // Takes the first child of that name and does not backtrack: "a/b" fails if the first "a"
        // has no "b", even when a second "a" has one.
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
    // The limit is the list without this transform: among 3 children, index 9 becomes 2, the end.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

}  // namespace engine
