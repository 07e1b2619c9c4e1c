#pragma once
// TaskManager: the quest chain of a level, an ordered walk through `listsItemsPickUp`.
// Entries 0 to taskNumb - 1 are the quest items; the entry at taskNumb (the train's start
// lever) is shown when the last quest item is taken and stays the current entry for the rest
// of the level. Taking an item (the pickup button) moves the walk on and shows the next entry;
// the lever starts the train and the train gun starts the battle. A list shorter than
// taskNumb + 1 entries is a content error.
//
// Each level's chain is a TaskManager or one of its per-level subclasses, which run the base
// step and then hide or change the taken entry (`itemPickUp`) or play a short scene.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class Item;

class TaskManager : public engine::Component {
  public:
    int idTask = 0;
    std::vector<engine::Ref<engine::Transform>> listsItemsPickUp;
    engine::Ref<engine::SceneObject> tarrotarro;
    int taskNumb = 0;
    engine::Ref<engine::SceneObject> map;

    // Takes the item the pickup test offered.
    virtual void DoneAndNextTask();
    // The last enemy has died.
    virtual void IsKillAllEnemies();
    // Ends the monster's walk along its authored path.
    virtual void TarroTarroFollowPlayer();

    bool isFinishStask() const { return idTask >= taskNumb; }
    // The current entry's position; the player's once the list is exhausted.
    engine::Vec3 GetPosNextTask() const;
    // Strips the mesh collision shapes under `map`, but those of objects named "Plane".
    void DeactiveAllMeshCollider();

    void on_create() override;

    ENGINE_DESCRIBED(TaskManager)

  protected:
    // The Item of entry `index`, or nullptr.
    Item* ItemAt(int index) const;
    // Schedules TarroTarroFollowPlayer() after `seconds` of real time, once the walk has
    // reached the lever.
    void FollowPlayerAtEnd(float seconds);
    // Hides the taken entry, unless it is the lever.
    void HideTakenItem();

    // The current entry when the pickup button was last pressed, read before the walk moves.
    engine::Ref<Item> itemPickUp;
};
