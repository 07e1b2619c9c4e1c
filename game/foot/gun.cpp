/*
 * Keeps one aimed object up to date each frame and lets a shot act on it. on_update stores what
 * the centre ray hit, asks AcceptsPickUp about it and sets the pickup button to match; Shoot casts
 * no ray of its own but reads the stored object. A frame without a hit returns early, so the
 * stored object stays the last one hit.
 */
#include "game/foot/gun.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/foot/enemy_controller.h"
#include "game/foot/game_controller.h"
#include "game/foot/gameplay_buttons.h"
#include "game/foot/item.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_manager.h"
#include "game/foundation/sound_control.h"

ENGINE_REGISTER_COMPONENT(Gun, engine::Component) {
    type.field("_camera", &Gun::_camera)
        .field("damage", &Gun::damage)
        .field("modelGun", &Gun::modelGun)
        .field("fireVfx", &Gun::fireVfx);
    type.read_only("objectRayCastHit", &Gun::objectRayCastHit);
    type.operation("Shoot", &Gun::Shoot);
}

void Gun::on_update() {
    if (!_camera) return;
    const engine::Vec2 centre(world().screen_width() / 2.0f, world().screen_height() / 2.0f);
    const std::optional<engine::RaycastHit> hit =
        engine::physics::raycast(world(), _camera->screen_point_to_ray(centre),
                                 engine::PhysicsWorld::kUnlimited, kDefaultRaycastLayers, true);
    if (!hit || !hit->object) return;
    objectRayCastHit = hit->object;
    GameplayButtons* buttons = GameplayButtons::instance.get();
    if (!buttons) return;
    if (AcceptsPickUp(*hit->object)) {
        // The object is stored before the button shows, so a click finds it already in place.
        buttons->pickUpObj = hit->object;
        buttons->SetActivePickUpBtn(true);
    } else {
        buttons->SetActivePickUpBtn(false);
    }
}

bool Gun::AcceptsPickUp(const engine::SceneObject& hit) const {
    const Item* item = hit.get_component<Item>();
    const PlayerController* player = PlayerController::instance.get();
    if (!item || !player || item->isOpend) return false;
    const float distance = glm::distance(hit.transform().position(), transform().position());
    // The limit itself is out of reach: at a distancePickUp of 3, an item 3 away is refused and
    // one 2.9 away passes.
    if (!(distance < player->distancePickUp)) return false;
    // The other kinds need only the distance; this one also needs the player on the train and the
    // chain far enough on: with taskNumb 5, an idTask of 4 refuses and 5 accepts.
    if (item->itemName != ItemName::stickTrain) return true;
    const GameController* game = GameController::Instance.get();
    return player->isOnTrain && game && game->taskManager &&
           game->taskManager->idTask >= game->taskManager->taskNumb;
}

void Gun::Shoot() {
    if (SoundControl* sound = SoundControl::instance.get()) sound->PlayShot(sound->gun_shoot2, 1);
    if (fireVfx) {
        fireVfx->object().set_active(true);
        fireVfx->play();
    }
    if (!objectRayCastHit) return;
    // Damage goes by id through the controller's list, so an enemy missing from that list takes
    // none.
    if (const EnemyController* enemy = objectRayCastHit->get_component<EnemyController>())
        if (GameController* game = GameController::Instance.get())
            game->CheckDamageEnemy(enemy->id, damage);
}
