#pragma once
// GameplayButtons: the on-foot controls as the rest of the on-foot half sees them: the jump,
// pickup and shoot buttons, the player's health bar, and the object the pickup test last
// offered. The level HUD's buttons (UiGamePlay) serve it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class GameplayButtons : public engine::Component {
  public:
    // The controls of the loaded level, set when they are created.
    static inline engine::Ref<GameplayButtons> instance;

    // The object the pickup test last accepted; kept when the pickup button hides.
    engine::Ref<engine::SceneObject> pickUpObj;

    virtual void SetActivePickUpBtn(bool Rep) = 0;
    virtual void SetActiveJumpBtn(bool Rep) = 0;
    virtual void SetActiveShootBtn(bool Rep) = 0;
    // The player's health bar, 0 to 1.
    virtual void UpdateHealthBarPlayer(float Value) = 0;
    // The player died: the controls that make no sense any more go.
    virtual void WhenPlayerDie() = 0;

    void on_create() override { instance = this; }

    ENGINE_DESCRIBED(GameplayButtons)
};
