/*
 * Reports a collider's life cycle to the world's PhysicsWorld and computes its world-space
 * bounding box from its shape and transform. on_create fetches the PhysicsWorld, and the later
 * callbacks rely on that without a test.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Collider, Component) {
    type.field("is_trigger", &Collider::is_trigger);
    type.field("center", &Collider::center);
    type.field("friction", &Collider::friction);
}

void Collider::on_create() { physics_ = &world().ensure_subsystem<PhysicsWorld>(); }
void Collider::on_enable() { physics_->collider_started(*this); }
void Collider::on_disable() { physics_->collider_stopped(*this); }
void Collider::on_destroy() { physics_->collider_destroyed(*this); }

// Null before on_create has run.
RigidBody* Collider::body() const { return physics_ ? physics_->body_of(*this) : nullptr; }

namespace {

// The first point replaces the starting bounds instead of joining them, so the object's position
// is not included by accident.
void add_point(Bounds& bounds, bool& first, const Vec3& p) {
    bounds.min = first ? p : glm::min(bounds.min, p);
    bounds.max = first ? p : glm::max(bounds.max, p);
    first = false;
}

// Grows `bounds` to hold the local box [lo, hi] placed by `to_world`.
void add_box(Bounds& bounds, bool& first, const Mat4& to_world, const Vec3& lo, const Vec3& hi) {
    // Each bit of the number picks one side: corner 5 is binary 101, so hi.x, lo.y, hi.z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                         corner & 4 ? hi.z : lo.z);
        add_point(bounds, first, Vec3(to_world * Vec4(local, 1.0f)));
    }
}

}  // namespace

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Vec3 position = t.position();
    // Sizes use the absolute scale, so mirroring cannot turn a box inside out. The offset below
    // keeps the sign, so the centre does move to the mirrored side.
    const Vec3 scale = glm::abs(t.lossy_scale());
    // Rotation and translation only: round shapes stay round whatever the scale.
    const Mat4 placement = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(t.rotation());
    const Vec3 offset = center * t.lossy_scale();
    // An empty or absent mesh leaves this box of zero size at the object's position.
    Bounds out{position, position};
    bool first = true;
    std::visit(
        [&](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, BoxShape>) {
                const Vec3 half = glm::abs(s.size) * scale * 0.5f;
                add_box(out, first, placement, offset - half, offset + half);
            } else if constexpr (std::is_same_v<S, SphereShape>) {
                // The largest axis scale sets the radius, so an uneven scale cannot flatten the
                // sphere.
                const float r = std::abs(s.radius) * std::max({scale.x, scale.y, scale.z});
                const Vec3 c(placement * Vec4(offset, 1.0f));
                out = {c - Vec3(r), c + Vec3(r)};
            } else if constexpr (std::is_same_v<S, CapsuleShape>) {
                // The two axes across the capsule: for axis 1 they are 2 and 0.
                const float across = std::max(scale[(s.axis + 1) % 3], scale[(s.axis + 2) % 3]);
                const float r = std::abs(s.radius) * across;
                // Not shorter than the radius: height 0.5 with radius 0.5 gives max(0.25, 0.5) =
                // 0.5, a sphere.
                const float half_height = std::max(std::abs(s.height) * scale[s.axis] * 0.5f, r);
                Vec3 half(r);
                half[s.axis] = half_height;
                // Encloses the capsule's turned box, so the result can be larger than the capsule
                // itself.
                add_box(out, first, placement, offset - half, offset + half);
            } else if (s.mesh && !s.mesh->empty()) {
                // A mesh takes the full matrix, scale included, so center is added before scaling
                // rather than through offset.
                const Mat4 to_world = t.local_to_world();
                for (const Vec3& v : s.mesh->vertices)
                    add_point(out, first, Vec3(to_world * Vec4(v + center, 1.0f)));
            }
        },
        shape());
    return out;
}

}  // namespace engine
