#pragma once
// The quest chains of the levels whose takes only hide or change the taken entry. Each runs
// the base step first; "at the end" means once the walk has reached the lever.
//
//   TaskLevel1Manager   hides the taken item; fireworks over the last quest item
//   TaskLevel2Manager   hides the taken item, opens a chest where it stands; monster after 5 s
//   TaskLevel3Manager   hides the taken item; the pistol and the enemies come with items, and
//                       go again with the lever or the last enemy's death
//   TaskLevel4Manager, TaskLevel5Manager   hide the taken item; monster after 5 s
//   TaskLevel8Manager   changes the food and iron, hides the rice; monster after 5 s
//   TaskLevel13Manager  changes the food and iron, hides the bottle; monster after 5 s
#include "engine/anim/particle_effect.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"
#include "game/foot/task_manager.h"

class TaskLevel1Manager : public TaskManager {
  public:
    engine::Ref<engine::ParticleEffect> fireword;

    void DoneAndNextTask() override;

    ENGINE_DESCRIBED(TaskLevel1Manager)
};

class TaskLevel2Manager : public TaskManager {
  public:
    void DoneAndNextTask() override;

    ENGINE_DESCRIBED(TaskLevel2Manager)
};

class TaskLevel3Manager : public TaskManager {
  public:
    void DoneAndNextTask() override;
    void IsKillAllEnemies() override;

    ENGINE_DESCRIBED(TaskLevel3Manager)
};

class TaskLevel4Manager : public TaskManager {
  public:
    void DoneAndNextTask() override;

    ENGINE_DESCRIBED(TaskLevel4Manager)
};

// Level 5's chain plays as level 4's.
class TaskLevel5Manager : public TaskLevel4Manager {
  public:
    ENGINE_DESCRIBED(TaskLevel5Manager)
};

class TaskLevel8Manager : public TaskManager {
  public:
    void DoneAndNextTask() override;

    ENGINE_DESCRIBED(TaskLevel8Manager)
};

class TaskLevel13Manager : public TaskManager {
  public:
    void DoneAndNextTask() override;

    ENGINE_DESCRIBED(TaskLevel13Manager)
};
