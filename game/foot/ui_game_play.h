#pragma once
// UiGamePlay: the on-foot controls of a level: the jump, pickup, shoot and map buttons, the
// player's health bar and the object the pickup test last offered. The buttons only forward to
// the parts that do the work; the map button draws the guide line again.
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/foot/gameplay_buttons.h"

class UiGamePlay : public GameplayButtons {
  public:
    static inline engine::Ref<UiGamePlay> instance;

    engine::Ref<engine::Button> jumbBtn;
    // Shown only while the pickup test accepts an item.
    engine::Ref<engine::Button> pickUpBtn;
    engine::Ref<engine::Button> shootBtn;
    // The map button: draws the guide line again.
    engine::Ref<engine::Button> mapTutorial;
    engine::Ref<engine::Image> healthBarPlayer;
    engine::Ref<engine::SceneObject> healthBarPlayerObj;

    // Hides the map button and starts the guide line towards the current item.
    void FindDirection(bool cached);
    // Hides the map button and the guide line for the rest of the level.
    void DeActiveMapDirection();
    void SetActivePickUpBtn(bool Rep) override;
    void SetActiveJumpBtn(bool Rep) override;
    void SetActiveShootBtn(bool Rep) override;
    void SetActiveMapTutorialBtn(bool Rep);
    void UpdateHealthBarPlayer(float Value) override;
    // Pointer enter (true) and leave (false) of the shoot and jump buttons: they grow by half.
    void EnterShootBtn(bool on_enter);
    void EnterJumpBtn(bool on_enter);
    void WhenPlayerDie() override;

    void on_create() override;

    ENGINE_DESCRIBED(UiGamePlay)
};
