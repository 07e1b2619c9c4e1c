#pragma once
// TrainBattle: starts the train battle once the player aboard takes the train gun.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"

class TrainBattle : public engine::Component {
  public:
    static inline engine::Ref<TrainBattle> instance;

    engine::Ref<engine::SceneObject> boss;
    engine::Ref<engine::SceneObject> tracks;
    engine::Ref<engine::SceneObject> junctions;

    void StartBattle();

    void on_create() override;

    ENGINE_DESCRIBED(TrainBattle)
};
