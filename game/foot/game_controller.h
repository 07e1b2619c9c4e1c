#pragma once
// GameController: the level's hub on foot. It routes the pistol's damage to the enemies by id,
// counts the dead and tells the quest chain once when the last one has died, and hands the
// level over to the train battle.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class EnemyController;
class MapDirection;
class TaskManager;

class GameController : public engine::Component {
  public:
    static inline engine::Ref<GameController> Instance;

    std::vector<engine::Ref<EnemyController>> listEnemies;
    engine::Ref<engine::SceneObject> listEnemyManager;
    engine::Ref<TaskManager> taskManager;
    // The guide line.
    engine::Ref<MapDirection> mapDirection;
    engine::Ref<engine::SceneObject> missionUi;
    // The level's number, counted from 1.
    int idlevel = 1;

    int countEnemy = 0;
    bool complete_mission = false;

    // Every listed enemy of that id takes the damage, in list order.
    void CheckDamageEnemy(int idEnemy, int damage);
    // An enemy died.
    void UpdateEnemyDie();
    // The train gun is taken: the on-foot interface and the player go, no enemy attacks.
    void OnTrainBattle();

    void on_create() override;

    ENGINE_DESCRIBED(GameController)
};
