#pragma once
// PlainFootControls: the on-foot controls of a scene without the level HUD (the foot test
// scene): a joystick, the jump, pickup and shoot buttons and the player's health bar, wired as
// the level's gameplay buttons are: jump asks the movement for a jump, pickup takes the offered
// item from the level's chain, shoot fires the pistol. With no level intro to hand the
// controls over, they give the player control as the scene starts.
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/foot/gameplay_buttons.h"

class PlainFootControls : public GameplayButtons {
  public:
    engine::Ref<engine::Button> jumbBtn;
    engine::Ref<engine::Button> pickUpBtn;
    engine::Ref<engine::Button> shootBtn;
    engine::Ref<engine::SceneObject> joystick;
    engine::Ref<engine::Image> healthBarPlayer;
    engine::Ref<engine::SceneObject> healthBarPlayerObj;

    void SetActivePickUpBtn(bool Rep) override;
    void SetActiveJumpBtn(bool Rep) override;
    void SetActiveShootBtn(bool Rep) override;
    void UpdateHealthBarPlayer(float Value) override;
    void WhenPlayerDie() override;

    void on_create() override;
    void on_start() override;

    ENGINE_DESCRIBED(PlainFootControls)
};
