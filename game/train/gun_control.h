#pragma once
// GunControl: the turret that holds the train guns. It mounts the saved gun, swaps to the next
// owned one, and, once the battle has started, turns with a finger dragged outside the HUD's
// controls, within its yaw and pitch limits.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "game/train/train_gun_shoot.h"

class GunControl : public engine::Component {
  public:
    static inline engine::Ref<GunControl> instance;

    // One gun object per gun index; only the mounted one is active.
    std::vector<engine::Ref<engine::SceneObject>> guns;
    engine::Ref<TrainGunShoot> cur_gun;
    // Marks the train gun as the next thing to pick up.
    engine::Ref<engine::SceneObject> pick_up_par;

    // Mounts the next owned gun, for this battle only.
    void SwapGun();
    void UpgradeByButton();
    void StartMissionPickupGun();
    void CompleteMissionPickupGun();

    // An angle of 0..360 kept within -negative_limit..positive_limit (350 stands for -10).
    static float LimitAngle(float angle, float positive_limit, float negative_limit);

    void on_create() override;
    void on_start() override;
    void on_update() override;

    ENGINE_DESCRIBED(GunControl)

  private:
    // Sets the local rotation to (pitch, yaw, 0), both kept within their limits.
    void SetLimitedRotation(float pitch, float yaw);

    engine::Vec2 myPos{0.0f};
    float delta_angle_x = 80.0f;
    float delta_angle_y_down = 20.0f;
    float delta_angle_y_up = 60.0f;
};
