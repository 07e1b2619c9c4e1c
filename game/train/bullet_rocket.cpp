/*
 * Gives the projectile a single launch velocity, then only counts its flight time and turns it by
 * whatever velocity the physics engine has left it.
 */
#include "game/train/bullet_rocket.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(BulletRocket, Bullet) {
    type.field("up_direction", &BulletRocket::up_direction);
}

void BulletRocket::Setup(float speed, float damage) {
    // The base call zeroes the velocity, so it has to come before the launch.
    Bullet::Setup(speed, damage);
    if (rig)
        rig->set_velocity(world().time().delta_time() * speed *
                          (transform().up() * up_direction - transform().forward()));
}

void BulletRocket::on_update() {
    if (!Fly() || !rig) return;
    // The nose looks backwards: the forward axis points against the flight.
    transform().look_at(transform().position() - rig->velocity(), engine::Vec3(0, 1, 0));
}
