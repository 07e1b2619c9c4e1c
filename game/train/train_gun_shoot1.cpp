/*
 * Adds a pooled bullet to the base gun's shot, whose sound, animation and recoil play even when no
 * bullet can be had.
 */
#include "game/train/train_gun_shoot1.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "game/foundation/object_pool.h"
#include "game/train/bullet.h"

ENGINE_REGISTER_COMPONENT(TrainGunShoot1, TrainGunShoot) {}

void TrainGunShoot1::Shoot() {
    TrainGunShoot::Shoot();
    ObjectPool* pools = ObjectPool::instance.get();
    if (!pools || !bullet_pool || !data) return;
    engine::SceneObject* clone = pools->Get(*bullet_pool);
    if (!clone) return;
    clone->set_active(true);
    engine::Transform& bullet = clone->transform();
    if (set_parent && shoot_pos) {
        // It stays a child of the muzzle during its flight.
        bullet.set_parent(shoot_pos.get());
        // Zeroed after parenting, so that zero means the muzzle's own pose.
        bullet.set_local_euler_angles(engine::Vec3(0.0f));
        bullet.set_local_position(engine::Vec3(0.0f));
    } else {
        // A free bullet takes its direction from the gun's parent and only its position from the
        // muzzle.
        if (engine::Transform* turret = transform().parent())
            bullet.set_rotation(turret->rotation());
        if (shoot_pos) bullet.set_position(shoot_pos->position());
    }
    // `power` dates from the last UpdateStatistic, while the speed is read from the data at each
    // shot.
    if (Bullet* b = clone->get_component<Bullet>())
        b->Setup(static_cast<float>(data->bullet_speed), power);
}
