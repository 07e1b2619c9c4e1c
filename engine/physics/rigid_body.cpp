/*
 * Forwards the body's lifecycle, velocity and forces to its world's PhysicsWorld, leaving only the
 * tunable fields and a pointer to that subsystem here. The pointer is set on creation, so
 * enabling, disabling and destroying use it unchecked, while the velocity and force calls test it
 * first.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RigidBody, Component) {
    type.field("mass", &RigidBody::mass);
    type.field("drag", &RigidBody::drag);
    type.field("use_gravity", &RigidBody::use_gravity);
    type.field("is_kinematic", &RigidBody::is_kinematic);
    type.field("freeze_rotation", &RigidBody::freeze_rotation);
    type.property<Vec3>("velocity", [](const RigidBody& b) { return b.velocity(); });
}

void RigidBody::on_create() { physics_ = &world().ensure_subsystem<PhysicsWorld>(); }
void RigidBody::on_enable() { physics_->body_started(*this); }
void RigidBody::on_disable() { physics_->body_stopped(*this); }
void RigidBody::on_destroy() { physics_->body_destroyed(*this); }

// Reads as zero before on_create has run, so the reflected property can be read at that point too.
Vec3 RigidBody::velocity() const { return physics_ ? physics_->velocity(*this) : Vec3(0.0f); }

void RigidBody::set_velocity(const Vec3& velocity) {
    if (physics_) physics_->set_velocity(*this, velocity);
}

void RigidBody::add_force(const Vec3& force, ForceMode mode) {
    if (physics_) physics_->add_force(*this, force, mode);
}

}  // namespace engine
