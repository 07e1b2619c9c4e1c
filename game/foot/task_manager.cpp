/*
 * Walks the level through its list of entries: quest items first, then the lever at index
 * taskNumb. DoneAndNextTask is the step for the object offered by the pick-up button; an ordinary
 * item advances idTask and shows the next entry, while the lever and the turret start the train
 * and the battle without advancing it. The level classes override that step, call it first and
 * then use itemPickUp and the helpers below. The pursuer is released by destroying its path
 * animation.
 */
#include "game/foot/task_manager.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/tween/path_animation.h"
#include "engine/tween/tweens.h"
#include "game/foot/game_controller.h"
#include "game/foot/gameplay_buttons.h"
#include "game/foot/item.h"
#include "game/foot/level_hud.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_controller.h"
#include "game/train/gun_control.h"
#include "game/train/train_battle.h"
#include "game/train/turn_on_train.h"

ENGINE_REGISTER_COMPONENT(TaskManager, engine::Component) {
    type.field("listsItemsPickUp", &TaskManager::listsItemsPickUp)
        .field("tarrotarro", &TaskManager::tarrotarro)
        .field("taskNumb", &TaskManager::taskNumb)
        .field("map", &TaskManager::map);
    type.read_only("idTask", &TaskManager::idTask)
        .read_only("itemPickUp", &TaskManager::itemPickUp);
    type.property<bool>("isFinishStask", [](const TaskManager& t) { return t.isFinishStask(); });
    type.operation("DoneAndNextTask", &TaskManager::DoneAndNextTask)
        .operation("IsKillAllEnemies", &TaskManager::IsKillAllEnemies)
        .operation("TarroTarroFollowPlayer", &TaskManager::TarroTarroFollowPlayer)
        .operation("DeactiveAllMeshCollider", &TaskManager::DeactiveAllMeshCollider);
    type.check([](const TaskManager& t) -> std::string {
        // Negative values are rejected before the cast: -1 would become the largest size_t, adding
        // 1 would wrap it to 0, and any list would pass. A taskNumb of 3 needs 4 entries. An empty
        // string means the check passed.
        if (t.taskNumb < 0)
            return "expected taskNumb to be 0 or more (it is " + std::to_string(t.taskNumb) + ")";
        const std::size_t needed = static_cast<std::size_t>(t.taskNumb) + 1;
        if (t.listsItemsPickUp.size() >= needed) return {};
        return "expected listsItemsPickUp to hold at least taskNumb + 1 = " +
               std::to_string(needed) + " entries, the quest items and the lever (it holds " +
               std::to_string(t.listsItemsPickUp.size()) + ")";
    });
}

void TaskManager::on_create() {
    idTask = 0;
    // Entry 0 stays shown as the first goal and the lever at taskNumb is left alone: with taskNumb
    // 3, entries 1 and 2 are hidden.
    for (int i = 1; i < taskNumb; ++i)
        if (Item* item = ItemAt(i)) item->SetActive(false);
}

Item* TaskManager::ItemAt(int index) const {
    // Gives null for an index out of range, an unset entry or an object without an Item, so
    // callers test only the result.
    if (index < 0 || static_cast<std::size_t>(index) >= listsItemsPickUp.size()) return nullptr;
    const engine::Ref<engine::Transform>& entry = listsItemsPickUp[index];
    return entry ? entry->object().get_component<Item>() : nullptr;
}

void TaskManager::DoneAndNextTask() {
    // Stored before idTask moves, so overrides find the entry being taken here, not the next one.
    // A return below ends only this base step; the override's own code still runs.
    itemPickUp = ItemAt(idTask);
    GameplayButtons* buttons = GameplayButtons::instance.get();
    engine::SceneObject* offered = buttons ? buttons->pickUpObj.get() : nullptr;
    const Item* taken = offered ? offered->get_component<Item>() : nullptr;
    // A non-null item also proves that offered is set, which the cases below rely on.
    if (!taken) return;
    PlayerController* player = PlayerController::instance.get();
    const bool on_train = player && player->isOnTrain;
    LevelHud* hud = LevelHud::instance.get();

    switch (taken->itemName) {
        case ItemName::stickTrain:
            // on_train is true only with a player present, so player needs no further test in this
            // case.
            if (!on_train) return;
            if (TurnOnTrain* lever = offered->get_component<TurnOnTrain>()) lever->TurnOn();
            engine::log::debug("Start train");
            if (player->playerCam) player->playerCam->RotationPlayerWhenStartTrain();
            // Done as the train starts: the map's mesh colliders go for good, except those on
            // nodes named Plane.
            DeactiveAllMeshCollider();
            if (GunControl* turret = GunControl::instance.get()) turret->StartMissionPickupGun();
            if (hud) hud->DeActiveMapDirection();
            break;
        case ItemName::gunTrain:
            if (!on_train) return;
            engine::log::debug("startBattle");
            if (GameController* game = GameController::Instance.get()) game->OnTrainBattle();
            if (TrainBattle* battle = TrainBattle::instance.get()) battle->StartBattle();
            if (tarrotarro) tarrotarro->set_active(false);
            if (GunControl* turret = GunControl::instance.get()) turret->CompleteMissionPickupGun();
            if (hud) hud->DeactiveSugget();
            break;
        default:
            // Once the walk has reached the lever a take is refused: the lever stays the
            // current entry, and the list is never read past it.
            if (idTask >= taskNumb) return;
            ++idTask;
            if (hud) hud->FindDirection(true);
            // With taskNumb 3, the third item takes idTask from 2 to 3, and the lever's mission
            // starts in that same step.
            if (idTask >= taskNumb)
                if (TurnOnTrain* lever = TurnOnTrain::instance.get())
                    lever->StartMissionTurnOnTrain();
            if (Item* next = ItemAt(idTask)) next->SetActive(true);
            break;
    }
    // A refused take has returned before this, so it leaves the suggestion as it was.
    if (hud) hud->ShowSuggest(true);
}

void TaskManager::IsKillAllEnemies() {}

void TaskManager::TarroTarroFollowPlayer() {
    if (!tarrotarro) return;
    engine::PathAnimation* path = tarrotarro->get_component<engine::PathAnimation>();
    // Repeated calls are harmless to the path: a second one finds it gone or already pending
    // destruction.
    if (path && !path->is_destroy_pending()) world().destroy(*path);
}

void TaskManager::FollowPlayerAtEnd(float seconds) {
    // Overrides call this after the base step, so the last item's own take already counts as the
    // end.
    if (idTask < taskNumb) return;
    engine::delay_call(*this, seconds, [this] { TarroTarroFollowPlayer(); }).set_real_time();
}

void TaskManager::HideTakenItem() {
    // The lever must stay visible, as it is still to be used when the walk reaches it.
    if (itemPickUp && itemPickUp->itemName != ItemName::stickTrain) itemPickUp->SetActive(false);
}

engine::Vec3 TaskManager::GetPosNextTask() const {
    // An unset or missing entry falls back to the player's own position, and to the origin when
    // there is no player.
    if (idTask >= 0 && static_cast<std::size_t>(idTask) < listsItemsPickUp.size() &&
        listsItemsPickUp[idTask])
        return listsItemsPickUp[idTask]->position();
    const PlayerController* player = PlayerController::instance.get();
    return player ? player->transform().position() : engine::Vec3(0.0f);
}

void TaskManager::DeactiveAllMeshCollider() {
    if (!map) return;
    // A std::function, because the lambda has to call itself by name to go down the tree.
    const std::function<void(engine::Transform&)> strip = [&](engine::Transform& node) {
        if (node.object().name() != "Plane")
            for (engine::MeshCollider* shape : node.object().get_components<engine::MeshCollider>())
                world().destroy(*shape);
        // Children are visited even beneath a Plane node, which spares only its own colliders.
        for (engine::Transform* child : node.children()) strip(*child);
    };
    strip(map->transform());
}
