#pragma once
// TaskLevel6Manager: level 6's chain. Taking the casualty hides it and plays the bearer scene:
// the controls and the on-foot interface go, the scene's camera shows the bearer walking to
// the tail of the train, then the player comes back at `posPlayer` facing `rotationYCamplayer`
// and the people are shown on the train. The monster follows 20 s after the last item.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"
#include "game/foot/task_manager.h"

class TaskLevel6Manager : public TaskManager {
  public:
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> camera1;
    engine::Ref<engine::SceneObject> Bearer;
    engine::Ref<engine::Transform> PosTailTrains;
    float timeMoveBearer = 0.0f;
    float rotationYCamplayer = 0.0f;
    engine::Vec3 posPlayer{0.0f};
    engine::Ref<engine::SceneObject> pepeleOntrain;
    engine::Ref<engine::SceneObject> teenNamdaydua;

    void DoneAndNextTask() override;

    ENGINE_DESCRIBED(TaskLevel6Manager)

  private:
    void BearerScene();
    void EndBearerScene();
};
