/*
 * Hands pistol damage to the listed enemies by id, counts their deaths down and switches the level
 * from foot to train. The count is taken from the list once, at creation, so the list has to be
 * filled before that. Damage and counting are separate paths: CheckDamageEnemy never touches
 * countEnemy, which falls only through UpdateEnemyDie.
 */
#include "game/foot/game_controller.h"

#include "engine/core/scene_object.h"
#include "game/foot/enemy_controller.h"
#include "game/foot/map_direction.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_manager.h"

ENGINE_REGISTER_COMPONENT(GameController, engine::Component) {
    type.field("listEnemies", &GameController::listEnemies)
        .field("listEnemyManager", &GameController::listEnemyManager)
        .field("taskManager", &GameController::taskManager)
        .field("mapDirection", &GameController::mapDirection)
        .field("missionUi", &GameController::missionUi)
        .field("idlevel", &GameController::idlevel);
    type.read_only("countEnemy", &GameController::countEnemy)
        .read_only("complete_mission", &GameController::complete_mission);
    type.operation("UpdateEnemyDie", &GameController::UpdateEnemyDie)
        .operation("OnTrainBattle", &GameController::OnTrainBattle);
}

void GameController::on_create() {
    countEnemy = static_cast<int>(listEnemies.size());
    Instance = this;
}

void GameController::CheckDamageEnemy(int idEnemy, int damage) {
    for (const engine::Ref<EnemyController>& enemy : listEnemies)
        if (enemy && enemy->id == idEnemy) enemy->Damage(static_cast<float>(damage));
}

void GameController::UpdateEnemyDie() {
    // Stopping at zero keeps the chain from being told twice: with two enemies listed, the second
    // call reports and a third does nothing.
    if (countEnemy == 0) return;
    --countEnemy;
    if (countEnemy <= 0 && taskManager) taskManager->IsKillAllEnemies();
}

void GameController::OnTrainBattle() {
    if (missionUi) missionUi->set_active(false);
    if (PlayerController* player = PlayerController::instance.get())
        player->object().set_active(false);
    complete_mission = true;
}
