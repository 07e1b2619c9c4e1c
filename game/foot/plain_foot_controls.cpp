/*
 * Connects a plain set of buttons to the player, the pistol and the quest chain, and answers the
 * calls made through GameplayButtons. Clicks travel outwards through the shared instances, while
 * visibility and health come back in through the overridden methods. The widgets are optional: an
 * unset reference is skipped, both when listeners are added and when something is shown or hidden.
 */
#include "game/foot/plain_foot_controls.h"

#include "engine/core/scene_object.h"
#include "game/foot/game_controller.h"
#include "game/foot/gun.h"
#include "game/foot/player_controller.h"
#include "game/foot/player_movement.h"
#include "game/foot/task_manager.h"

ENGINE_REGISTER_COMPONENT(PlainFootControls, GameplayButtons) {
    type.field("jumbBtn", &PlainFootControls::jumbBtn)
        .field("pickUpBtn", &PlainFootControls::pickUpBtn)
        .field("shootBtn", &PlainFootControls::shootBtn)
        .field("joystick", &PlainFootControls::joystick)
        .field("healthBarPlayer", &PlainFootControls::healthBarPlayer)
        .field("healthBarPlayerObj", &PlainFootControls::healthBarPlayerObj);
    type.operation("SetActivePickUpBtn", &PlainFootControls::SetActivePickUpBtn)
        .operation("UpdateHealthBarPlayer", &PlainFootControls::UpdateHealthBarPlayer);
}

namespace {
void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->object().set_active(shown);
}
}  // namespace

void PlainFootControls::on_create() {
    // The base sets the shared instance; without this call Gun would find no controls and never
    // offer an item.
    GameplayButtons::on_create();
    if (jumbBtn)
        jumbBtn->click.add_listener([] {
            // The listeners capture nothing and look the player or game up at each click, so
            // neither has to exist yet when the buttons are wired.
            if (PlayerController* player = PlayerController::instance.get())
                if (player->playerMovement) player->playerMovement->isJumb = true;
        });
    if (pickUpBtn)
        pickUpBtn->click.add_listener([] {
            // No item is passed along: Gun has left the offered one in pickUpObj before showing
            // this button.
            if (GameController* game = GameController::Instance.get())
                if (game->taskManager) game->taskManager->DoneAndNextTask();
        });
    if (shootBtn)
        shootBtn->click.add_listener([] {
            if (PlayerController* player = PlayerController::instance.get())
                if (player->gunPlayer) player->gunPlayer->Shoot();
        });
}

void PlainFootControls::on_start() {
    if (PlayerController* player = PlayerController::instance.get()) player->ControllerPlayer(true);
}

void PlainFootControls::SetActivePickUpBtn(bool Rep) { Show(pickUpBtn, Rep); }
void PlainFootControls::SetActiveJumpBtn(bool Rep) { Show(jumbBtn, Rep); }
void PlainFootControls::SetActiveShootBtn(bool Rep) { Show(shootBtn, Rep); }

void PlainFootControls::UpdateHealthBarPlayer(float Value) {
    // The value is written as it comes, without clamping, so the caller must pass a fraction: 250
    // health out of 1000 is 0.25.
    if (healthBarPlayer) healthBarPlayer->fill_amount = Value;
}

void PlainFootControls::WhenPlayerDie() {
    Show(jumbBtn, false);
    if (joystick) joystick->set_active(false);
    if (healthBarPlayerObj) healthBarPlayerObj->set_active(false);
    Show(pickUpBtn, false);
}
