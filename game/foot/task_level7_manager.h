#pragma once
// TaskLevel7Manager: level 7's chain. Taking the teens plays their scene: the on-foot
// interface and the player go, the scene's camera shows the two teens walking to the tail of
// the train, and a second after they arrive the player comes back at `posPlayer` facing
// `rotationYCamplayer`, with the people shown on the train.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"
#include "game/foot/task_manager.h"

class TaskLevel7Manager : public TaskManager {
  public:
    engine::Ref<engine::SceneObject> camera1;
    engine::Ref<engine::SceneObject> teenGirl;
    engine::Ref<engine::SceneObject> teenBoy;
    engine::Ref<engine::Transform> posTailTrain;
    float timeMove = 0.0f;
    float rotationYCamplayer = 0.0f;
    engine::Vec3 posPlayer{0.0f};
    engine::Ref<engine::SceneObject> pepeleOntrain;

    void DoneAndNextTask() override;

    void on_start() override;

    ENGINE_DESCRIBED(TaskLevel7Manager)

  private:
    void TeensScene();
    void EndTeensScene();
};
