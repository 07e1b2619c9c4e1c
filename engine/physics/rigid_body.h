#pragma once
// RigidBody: makes its object move under physics, with the solid colliders on the same object
// as its shape. A dynamic body is moved by gravity, forces and contacts and drives its
// transform after every physics step; a kinematic one follows its transform and pushes
// dynamic bodies out of its way. Setting the transform of a dynamic body (or moving its
// parent) moves the body there at the next step, keeping its velocity.
//
// The fields may be changed at any time; they take effect at the next physics step.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,    // continuous, in newtons, over the next physics step
    Impulse,  // at once, in newton seconds: the velocity changes by impulse / mass
};

class RigidBody final : public Component {
  public:
    float mass = 1.0f;
    // Linear drag: each step the velocity is divided by (1 + drag x step length).
    float drag = 0.0f;
    bool use_gravity = true;
    bool is_kinematic = false;
    bool freeze_rotation = false;

    // Zero while the body is not running. A kinematic body reports how its transform moved.
    Vec3 velocity() const;
    // Ignored by a kinematic body and by one that is not running.
    void set_velocity(const Vec3& velocity);
    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);

    ENGINE_DESCRIBED(RigidBody)

  private:
    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
