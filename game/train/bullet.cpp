#include "game/train/bullet.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "game/foundation/object_pool.h"

ENGINE_REGISTER_COMPONENT(Bullet, engine::Component) {
    // Authored too: an effect object of a plain gun may carry a bullet of its own.
    type.field("id", &Bullet::id).field("damage", &Bullet::damage);
    type.read_only("speed", &Bullet::speed);
    type.read_only("active", &Bullet::active);
    type.read_only("life_time", &Bullet::life_time);
}

void Bullet::on_create() { rig = object().get_component<engine::RigidBody>(); }

void Bullet::Setup(float speed, float damage) {
    this->speed = speed;
    this->damage = damage;
    life_time = 0.0f;
    active = true;
    if (rig) rig->set_velocity(engine::Vec3(0.0f));
}

void Bullet::Return() {
    active = false;
    if (ObjectPool* pool = ObjectPool::instance.get())
        pool->Return(object());
    else
        object().set_active(false);
}

bool Bullet::Fly() {
    if (!active) return false;
    life_time += world().time().delta_time();
    if (life_time >= kLifeTime) Return();
    return true;
}

void Bullet::on_update() {
    if (!Fly()) return;
    // The velocity is tied to the frame's game time (speed / 60 units a second at 60 frames),
    // and set also on the frame of the return.
    if (rig) rig->set_velocity(-(transform().forward() * speed * world().time().delta_time()));
}
