/*
 * Keeps the player's health and life state and passes the level's orders on to the view, the
 * movement and the pistol. Damage lowers the health, updates the bar and, at zero, goes on to Die,
 * which reports the end to the HUD. The trigger callbacks keep isOnTrain and the transform's
 * parent in step with the train's volume; TaskManager reads isOnTrain before it lets the lever or
 * the turret be used.
 */
#include "game/foot/player_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "game/foot/gameplay_buttons.h"
#include "game/foot/gun.h"
#include "game/foot/level_hud.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_movement.h"
#include "game/train/train_control.h"

ENGINE_REGISTER_COMPONENT(PlayerController, engine::Component) {
    type.field("player", &PlayerController::player)
        .field("distancePickUp", &PlayerController::distancePickUp)
        .field("playerMovement", &PlayerController::playerMovement)
        .field("playerCam", &PlayerController::playerCam)
        .field("gunPlayer", &PlayerController::gunPlayer)
        .field("posDesMap", &PlayerController::posDesMap);
    type.read_only("health", &PlayerController::health)
        .read_only("isOnTrain", &PlayerController::isOnTrain)
        .read_only("statePlayer", &PlayerController::statePlayer);
    type.operation("Damage", &PlayerController::Damage)
        .operation("ControllerPlayer", &PlayerController::ControllerPlayer)
        .operation("Shooting", &PlayerController::Shooting);
}

void PlayerController::on_create() {
    health = 1000.0f;
    instance = this;
    statePlayer = StatePlayer::Living;
}

// The bar takes a fraction of the full 1000 set in on_create: 250 damage to a fresh player leaves
// 750, so it gets 0.75. Changing the starting health means changing the divisor too.
void PlayerController::Damage(float DamagePlayer) {
    health -= DamagePlayer;
    if (GameplayButtons* buttons = GameplayButtons::instance.get())
        buttons->UpdateHealthBarPlayer(health / 1000.0f);
    if (health <= 0.0f) {
        Die();
        engine::log::debug("Player Die - End Game");
    }
}

void PlayerController::Die() {
    // A hit on a dead player still reaches Die; the state is set before anything else, so the
    // tip-over and the end run once.
    if (statePlayer == StatePlayer::Die) return;
    statePlayer = StatePlayer::Die;
    if (player) engine::tween_rotate_by(player->transform(), engine::Vec3(0, 0, 1), 180.0f, 1.0f);
    if (GameplayButtons* buttons = GameplayButtons::instance.get()) {
        buttons->SetActiveJumpBtn(false);
        buttons->SetActiveShootBtn(false);
        buttons->WhenPlayerDie();
    }
    if (LevelHud* hud = LevelHud::instance.get()) hud->ShowEnd(false);
}

// A true given before PlayerMovement's on_start is lost, because that sets its flag back to false.
void PlayerController::ControllerPlayer(bool value) {
    if (playerCam) playerCam->isHandle = value;
    if (playerMovement) playerMovement->isHandle = value;
}

void PlayerController::Shooting() {
    if (gunPlayer) gunPlayer->Shoot();
}

void PlayerController::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("train")) return;
    if (GameplayButtons* buttons = GameplayButtons::instance.get())
        buttons->SetActiveJumpBtn(false);
    // Flag and parent are set before PlayerJumpOnTrain, so whatever it calls already finds the
    // player aboard.
    isOnTrain = true;
    if (TrainControl* train = TrainControl::instance.get()) {
        transform().set_parent(&train->transform(), true);
        train->PlayerJumpOnTrain();
    }
}

void PlayerController::on_trigger_exit(engine::Collider& other) {
    if (!other.object().compare_tag("train")) return;
    if (GameplayButtons* buttons = GameplayButtons::instance.get()) buttons->SetActiveJumpBtn(true);
    isOnTrain = false;
    // The player ends up with no parent, whatever it had before boarding.
    transform().set_parent(nullptr, true);
}
