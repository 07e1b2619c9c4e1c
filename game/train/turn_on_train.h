#pragma once
// TurnOnTrain: the train's start lever, a quest item picked up through its trigger volume.
#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"

class TurnOnTrain : public engine::Component {
  public:
    static inline engine::Ref<TurnOnTrain> instance;

    engine::Ref<engine::AnimationController> anim;
    // Highlight while starting the train is the player's task.
    engine::Ref<engine::SceneObject> par;
    // The train gun's pickup, hidden until the train runs.
    engine::Ref<engine::SceneObject> gun_trigger;

    void StartMissionTurnOnTrain();
    void TurnOn();

    void on_create() override;

    ENGINE_DESCRIBED(TurnOnTrain)
};
