#pragma once
// PhysicsWorld: the rigid-body simulation of a World and its collision queries, on Bullet.
// The first collider or body created in a world adds it.
//
// Each physics step (the world's FixedStep phase, after on_fixed_update):
//   1. shapes, bodies and kinematic or fixed colliders catch up with their components'
//      fields and their transforms; a dynamic body whose transform was set is moved there
//   2. one simulation step of the fixed length, with the forces added since the last one
//   3. drag, then dynamic bodies write their transforms
//   4. triggers: every pair that started or stopped touching is reported, left before
//      entered, each in the order the colliders started running
// A pair counts when one collider is a trigger and one of the two belongs to a body
// (kinematic ones too); colliders of one object or of one body never pair. All running
// components of both objects hear of it, each with the other collider. A report that ends its
// pair (by deactivating the other object, say) stops the rest of that pair's reports of
// entering. A collider that stops running (disabled, deactivated, destroyed) leaves the
// simulation and its triggers at once: the other object hears it, and so do the components of
// its own object that still run.
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/layer_mask.h"

namespace engine {

class Collider;
class RigidBody;
enum class ForceMode;

struct RaycastHit {
    Ref<SceneObject> object;
    Ref<Collider> collider;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // of the surface hit, unit length
    float distance = 0.0f;
};

class PhysicsWorld final : public Subsystem {
  public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void set_gravity(const Vec3& gravity);

    // The nearest collider along the ray within `max_distance`, on a layer in `mask`.
    // A ray that starts inside a solid shape does not hit that shape. Colliders are where the
    // last physics step left them, or where they started running since.
    std::optional<RaycastHit> raycast(const Ray& ray, float max_distance = kUnlimited,
                                      LayerMask mask = LayerMask::all(),
                                      bool include_triggers = false) const;

    Phase phase() const override { return Phase::FixedStep; }
    void run(World& world) override;

  private:
    friend class Collider;
    friend class RigidBody;

    void collider_started(Collider& collider);
    void collider_stopped(Collider& collider);
    void body_started(RigidBody& body);
    void body_stopped(RigidBody& body);
    RigidBody* body_of(const Collider& collider) const;
    Vec3 velocity(const RigidBody& body) const;
    void set_velocity(const RigidBody& body, const Vec3& velocity);
    void add_force(const RigidBody& body, const Vec3& force, ForceMode mode);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace physics {

// PhysicsWorld::raycast of `world`; nothing when the world has no physics.
std::optional<RaycastHit> raycast(World& world, const Ray& ray,
                                  float max_distance = PhysicsWorld::kUnlimited,
                                  LayerMask mask = LayerMask::all(), bool include_triggers = false);

}  // namespace physics
}  // namespace engine
