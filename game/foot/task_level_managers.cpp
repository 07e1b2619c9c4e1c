/*
 * Adds each level's own effects to the common quest step. Every DoneAndNextTask here calls the
 * base first, which stores the entry being taken in itemPickUp and may advance idTask; the rest
 * then acts on itemPickUp by its name. Several levels finish with FollowPlayerAtEnd, which does
 * nothing until idTask has reached taskNumb.
 */
#include "game/foot/task_level_managers.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/foot/chest.h"
#include "game/foot/game_controller.h"
#include "game/foot/gameplay_buttons.h"
#include "game/foot/gun.h"
#include "game/foot/item.h"
#include "game/foot/level_hud.h"
#include "game/foot/player_controller.h"

ENGINE_REGISTER_COMPONENT(TaskLevel1Manager, TaskManager) {
    type.field("fireword", &TaskLevel1Manager::fireword);
}
ENGINE_REGISTER_COMPONENT(TaskLevel2Manager, TaskManager) {}
ENGINE_REGISTER_COMPONENT(TaskLevel3Manager, TaskManager) {}
ENGINE_REGISTER_COMPONENT(TaskLevel4Manager, TaskManager) {}
// Registered under level 4's class, as in the C++ inheritance, since it takes its DoneAndNextTask
// from there.
ENGINE_REGISTER_COMPONENT(TaskLevel5Manager, TaskLevel4Manager) {}
ENGINE_REGISTER_COMPONENT(TaskLevel8Manager, TaskManager) {}
ENGINE_REGISTER_COMPONENT(TaskLevel13Manager, TaskManager) {}

namespace {

// Shows or hides the pistol and its button.
void ShowPistol(bool shown) {
    // The button and the model are handled separately, so one still changes when the other is
    // absent.
    if (GameplayButtons* buttons = GameplayButtons::instance.get())
        buttons->SetActiveShootBtn(shown);
    if (const PlayerController* player = PlayerController::instance.get())
        if (player->gunPlayer && player->gunPlayer->modelGun)
            player->gunPlayer->modelGun->set_active(shown);
}

void ShowEnemies(bool shown) {
    if (const GameController* game = GameController::Instance.get())
        if (game->listEnemyManager) game->listEnemyManager->set_active(shown);
}

// The food or iron of levels 8 and 13: opened, its new look (child 0) shown and the old one
// (child `old_look`) hidden.
void ChangeLook(Item& item, std::size_t old_look) {
    // The child indices depend on how the item is built: child 0 must be the new look. A missing
    // child is skipped.
    item.isOpend = true;
    if (engine::Transform* look = item.transform().child(0)) look->object().set_active(true);
    if (engine::Transform* look = item.transform().child(old_look))
        look->object().set_active(false);
}

}  // namespace

// The fireworks have no moment of their own in the walk: they go off over the last quest item
// as it is taken.
void TaskLevel1Manager::DoneAndNextTask() {
    // Kept to catch the one step that crosses the end: with taskNumb 3 the fireworks play when
    // idTask goes from 2 to 3, and not on a later call that finds it at 3 already.
    const int before = idTask;
    TaskManager::DoneAndNextTask();
    HideTakenItem();
    if (before < taskNumb && idTask >= taskNumb && fireword && itemPickUp) {
        fireword->transform().set_position(itemPickUp->transform().position());
        fireword->play();
    }
}

void TaskLevel2Manager::DoneAndNextTask() {
    TaskManager::DoneAndNextTask();
    // A chest has to stay visible to be seen open, so it is marked as opened instead of being
    // hidden.
    if (itemPickUp && itemPickUp->itemName == ItemName::chest) {
        engine::log::debug("Open Chest");
        if (Chest* chest = itemPickUp->object().get_component<Chest>()) chest->OpenChest();
        itemPickUp->isOpend = true;
    } else {
        HideTakenItem();
    }
    FollowPlayerAtEnd(5.0f);
}

void TaskLevel3Manager::DoneAndNextTask() {
    TaskManager::DoneAndNextTask();
    if (!itemPickUp) return;
    if (itemPickUp->itemName == ItemName::stickTrain) ShowEnemies(false);
    HideTakenItem();
    // The entry named egge brings the enemies out, and the gun brings the pistol with its button;
    // itemPickUp is still readable here because hiding the item does not clear it.
    if (itemPickUp->itemName == ItemName::egge) ShowEnemies(true);
    if (itemPickUp->itemName == ItemName::gun) ShowPistol(true);
}

void TaskLevel3Manager::IsKillAllEnemies() {
    ShowPistol(false);
    if (LevelHud* hud = LevelHud::instance.get()) hud->FindDirection(true);
    // Calls TarroTarroFollowPlayer directly rather than through FollowPlayerAtEnd, so the release
    // depends on the enemies' death and not on idTask.
    engine::delay_call(*this, 5.0f, [this] { TarroTarroFollowPlayer(); }).set_real_time();
}

void TaskLevel4Manager::DoneAndNextTask() {
    TaskManager::DoneAndNextTask();
    HideTakenItem();
    FollowPlayerAtEnd(5.0f);
}

void TaskLevel8Manager::DoneAndNextTask() {
    TaskManager::DoneAndNextTask();
    // The old look is child 1 here and child 2 in level 13. An entry with neither name keeps its
    // look.
    if (itemPickUp && itemPickUp->itemName == ItemName::posFood)
        ChangeLook(*itemPickUp, 1);
    else if (itemPickUp && itemPickUp->itemName == ItemName::rice)
        itemPickUp->SetActive(false);
    FollowPlayerAtEnd(5.0f);
}

void TaskLevel13Manager::DoneAndNextTask() {
    TaskManager::DoneAndNextTask();
    if (itemPickUp && itemPickUp->itemName == ItemName::posFood)
        ChangeLook(*itemPickUp, 2);
    else if (itemPickUp && itemPickUp->itemName == ItemName::bottle)
        itemPickUp->SetActive(false);
    FollowPlayerAtEnd(5.0f);
}
