#pragma once
// PhysicsWorld: the rigid-body simulation of a World and its collision queries, on Bullet.
// The first collider or body created in a world adds it.
//
// Each physics step (the world's FixedStep phase, after on_fixed_update):
//   1. shapes, bodies and kinematic or fixed colliders catch up with their components'
//      fields and their transforms; a dynamic body whose transform was set is moved there
//   2. one simulation step of the fixed length, with the forces added since the last one
//   3. drag, then dynamic bodies write their transforms
//   4. events: every trigger pair and every pair of touching solids (one of them on a moving
//      body) that started or stopped touching is gathered into trigger_events() and
//      contact_events(), left before entered, each in the order the colliders started
//      running; then, outside Bullet, both objects' components hear of each event in turn
//      (on_trigger_enter / exit, on_contact_enter / exit)
// A pair counts when one collider is a trigger and one of the two belongs to a body
// (kinematic ones too); colliders of one object or of one body never pair, nor colliders on
// layers that do not meet (layer_collisions()), as solids or as triggers. All running
// components of both objects hear of it, each with the other collider. A report that ends its
// pair (by deactivating the other object, say) stops the rest of that pair's reports of
// entering. A collider that stops running (disabled, deactivated, destroyed) leaves the
// simulation and its triggers at once: the other object hears it, and so do the components of
// its own object that still run. One whose object went inactive keeps its Bullet objects in
// the world but inert (in no pair, no query, no simulation) until the object is active again:
// a pooled object costs nothing to reuse and allocates nothing.
//
// A step costs what moves: a collider whose object's pose, layer and fields did not change is
// not touched, and only moving bodies, what they carry and what was moved have their bounds
// updated. Trigger tests look only at the pairs whose bounds touch. A moving body without
// solids (a bullet with only a trigger) meets nothing and is moved by the step outside Bullet's
// world, as Bullet would move it; a moving trigger's broadphase box reaches a few of its moves
// ahead, so that Bullet's tree re-sorts it only every few steps.
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/layer_collisions.h"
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
// A shape cast's hit: `distance` is how far the shape travelled until it touched.
using ShapeCastHit = RaycastHit;

// A pair of colliders that started or stopped touching in the last physics step, `first` the
// one that started running first. For a contact, `point` and `normal` (pointing from
// `second` to `first`) are those of its deepest contact point when it started; zero when it
// ended.
struct CollisionEvent {
    enum class Kind { Entered, Left };
    Kind kind = Kind::Entered;
    Ref<Collider> first;
    Ref<Collider> second;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

// Which colliders a query considers.
struct QueryFilter {
    LayerMask mask = LayerMask::all();
    bool include_triggers = false;
};

class PhysicsWorld final : public Subsystem {
  public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void set_gravity(const Vec3& gravity);

    // Which layers meet; every layer meets every layer unless set. A change applies at once
    // to the colliders running, and to pooled ones when they come back.
    const LayerCollisions& layer_collisions() const;
    void set_layer_collisions(const LayerCollisions& layers);

    // The nearest collider along the ray within `max_distance`, on a layer in `mask`.
    // A ray that starts inside a solid shape does not hit that shape. Colliders are where the
    // last physics step left them, or where they started running since.
    std::optional<RaycastHit> raycast(const Ray& ray, float max_distance = kUnlimited,
                                      LayerMask mask = LayerMask::all(),
                                      bool include_triggers = false) const;

    // A sphere of `radius` swept from `origin` along `direction`: the first collider it
    // touches within `max_distance`. Shapes it overlaps where it starts are not hit.
    std::optional<ShapeCastHit> sphere_cast(const Vec3& origin, float radius, const Vec3& direction,
                                            float max_distance, QueryFilter filter = {}) const;
    // A capsule (the segment from `a` to `b`, thickened by `radius`) swept the same way.
    std::optional<ShapeCastHit> capsule_cast(const Vec3& a, const Vec3& b, float radius,
                                             const Vec3& direction, float max_distance,
                                             QueryFilter filter = {}) const;

    // The colliders overlapping a sphere, a capsule or a box (half extents, rotated), in the
    // order they started running, into `out` (cleared first; its storage is reused).
    void overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                        QueryFilter filter = {}) const;
    void overlap_capsule(const Vec3& a, const Vec3& b, float radius, std::vector<Collider*>& out,
                         QueryFilter filter = {}) const;
    void overlap_box(const Vec3& center, const Vec3& half_extents, const Quat& rotation,
                     std::vector<Collider*>& out, QueryFilter filter = {}) const;

    // The events of the last physics step (see above), valid until the next one.
    const std::vector<CollisionEvent>& trigger_events() const;
    const std::vector<CollisionEvent>& contact_events() const;

    Phase phase() const override { return Phase::FixedStep; }
    void run(World& world) override;

  private:
    friend class Collider;
    friend class RigidBody;

    void collider_started(Collider& collider);
    void collider_stopped(Collider& collider);
    void collider_destroyed(Collider& collider);
    void body_started(RigidBody& body);
    void body_stopped(RigidBody& body);
    void body_destroyed(RigidBody& body);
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
