/*
 * Connects the on-foot buttons to the player, the quest chain and the guide line. on_create
 * attaches the click handlers, which look up their targets at the moment of the press. The other
 * methods show, hide or scale single controls and are called from outside or through the
 * registered operations. Every button, bar and target may be missing; the step that needs it is
 * then skipped.
 */
#include "game/foot/ui_game_play.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/joystick.h"
#include "game/foot/game_controller.h"
#include "game/foot/gun.h"
#include "game/foot/map_direction.h"
#include "game/foot/player_controller.h"
#include "game/foot/player_movement.h"
#include "game/foot/task_manager.h"

ENGINE_REGISTER_COMPONENT(UiGamePlay, GameplayButtons) {
    type.field("jumbBtn", &UiGamePlay::jumbBtn)
        .field("pickUpBtn", &UiGamePlay::pickUpBtn)
        .field("shootBtn", &UiGamePlay::shootBtn)
        .field("mapTutorial", &UiGamePlay::mapTutorial)
        .field("healthBarPlayer", &UiGamePlay::healthBarPlayer)
        .field("healthBarPlayerObj", &UiGamePlay::healthBarPlayerObj);
    type.operation("FindDirection", &UiGamePlay::FindDirection)
        .operation("DeActiveMapDirection", &UiGamePlay::DeActiveMapDirection)
        .operation("SetActivePickUpBtn", &UiGamePlay::SetActivePickUpBtn)
        .operation("SetActiveMapTutorialBtn", &UiGamePlay::SetActiveMapTutorialBtn)
        .operation("UpdateHealthBarPlayer", &UiGamePlay::UpdateHealthBarPlayer)
        .operation("EnterShootBtn", &UiGamePlay::EnterShootBtn)
        .operation("EnterJumpBtn", &UiGamePlay::EnterJumpBtn)
        .operation("WhenPlayerDie", &UiGamePlay::WhenPlayerDie);
}

namespace {

void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->object().set_active(shown);
}

// Looked up on each call rather than stored; nullptr without a game controller or when its guide
// is unset.
MapDirection* Guide() {
    GameController* game = GameController::Instance.get();
    return game ? game->mapDirection.get() : nullptr;
}

// Grows the button by half on enter, back on leave, over 0.5 s.
void ScaleEffect(const engine::Ref<engine::Button>& button, bool on_enter) {
    if (!button) return;
    engine::Transform& transform = button->transform();
    // Enter and leave can follow each other within the 0.5 s, and two running tweens would fight
    // over the scale. The new one starts from whatever size the button has reached.
    engine::kill_tweens(transform);
    // The targets are absolute, not multiples of the current scale, so the button's resting scale
    // has to be 1.
    const float scale = on_enter ? 1.5f : 1.0f;
    engine::tween_local_scale(transform, {scale, scale, 1.0f}, 0.5f);
}

}  // namespace

void UiGamePlay::on_create() {
    GameplayButtons::on_create();
    // Set on every creation, so the controls created last are the ones other code reaches.
    instance = this;
    if (jumbBtn)
        jumbBtn->click.add_listener([] {
            // The press only raises a flag on the player's movement; nothing here lowers it again.
            if (PlayerController* player = PlayerController::instance.get())
                if (player->playerMovement) player->playerMovement->isJumb = true;
        });
    if (pickUpBtn)
        pickUpBtn->click.add_listener([] {
            // Goes through the virtual call, so a per-level subclass of the chain runs its own
            // step.
            if (GameController* game = GameController::Instance.get())
                if (game->taskManager) game->taskManager->DoneAndNextTask();
        });
    if (shootBtn)
        shootBtn->click.add_listener([] {
            if (PlayerController* player = PlayerController::instance.get())
                if (player->gunPlayer) player->gunPlayer->Shoot();
        });
    if (mapTutorial)
        mapTutorial->click.add_listener([buttons = engine::Ref<UiGamePlay>(this)] {
            // Captures a Ref and tests it instead of using a bare `this`, which could dangle if
            // the click outlived these controls.
            if (buttons) buttons->FindDirection(false);
        });
}

void UiGamePlay::FindDirection(bool cached) {
    // Done before the guide is looked up, so the button disappears even without one. Showing it
    // again is left to callers of SetActiveMapTutorialBtn.
    SetActiveMapTutorialBtn(false);
    if (MapDirection* guide = Guide()) guide->FindDirection(cached);
}

void UiGamePlay::DeActiveMapDirection() {
    SetActiveMapTutorialBtn(false);
    if (MapDirection* guide = Guide()) guide->object().set_active(false);
}

void UiGamePlay::SetActivePickUpBtn(bool Rep) { Show(pickUpBtn, Rep); }
void UiGamePlay::SetActiveJumpBtn(bool Rep) { Show(jumbBtn, Rep); }
void UiGamePlay::SetActiveShootBtn(bool Rep) { Show(shootBtn, Rep); }
void UiGamePlay::SetActiveMapTutorialBtn(bool Rep) { Show(mapTutorial, Rep); }

void UiGamePlay::UpdateHealthBarPlayer(float Value) {
    // Written as given; scaling and clamping are up to the caller.
    if (healthBarPlayer) healthBarPlayer->fill_amount = Value;
}

void UiGamePlay::EnterShootBtn(bool on_enter) { ScaleEffect(shootBtn, on_enter); }
void UiGamePlay::EnterJumpBtn(bool on_enter) { ScaleEffect(jumbBtn, on_enter); }

// Each control has its own check, so a missing player or bar does not keep the rest on screen. The
// shoot button and the guide line are left as they are.
void UiGamePlay::WhenPlayerDie() {
    Show(jumbBtn, false);
    if (PlayerController* player = PlayerController::instance.get())
        if (player->playerMovement && player->playerMovement->joystick)
            player->playerMovement->joystick->object().set_active(false);
    if (healthBarPlayerObj) healthBarPlayerObj->set_active(false);
    Show(pickUpBtn, false);
    Show(mapTutorial, false);
}
