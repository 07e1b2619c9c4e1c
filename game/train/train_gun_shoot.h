#pragma once
// TrainGunShoot: what every train gun does. While the HUD's fire button is held the active
// gun fires at the rate of its saved rate level, with the sound of its type, its muzzle
// animation and a recoil; power and rate come from the saved levels. The plain gun launches
// nothing (TrainGunShoot1 adds the bullets).
#include <memory>

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/scene/record_ref.h"
#include "engine/ui/event.h"
#include "game/data/content_records.h"
#include "game/foundation/button_effect_logic.h"
#include "game/foundation/pool.h"

class TrainGunShoot : public engine::Component {
  public:
    engine::RecordRef<GunData> data;
    // This gun's bullets; replaced before the first frame by the pool registered for the
    // same template, when there is one.
    std::shared_ptr<Pool> bullet_pool;
    // Bullets start as children of the muzzle, or free at its position.
    bool set_parent = true;
    engine::Ref<ButtonEffectLogic> btn_fire;
    // The fire button is held.
    bool shooting = false;
    engine::Ref<engine::Transform> shoot_pos;
    // The gun body that recoils.
    engine::Ref<engine::Transform> gun_parent;
    // Shown while the fire button is held; optional.
    engine::Ref<engine::SceneObject> par;
    engine::Ref<engine::AnimationController> gun_fire;

    // Power and rate from the saved levels, shown on the battle HUD.
    void UpdateStatistic();
    // The fire button's press and release.
    virtual void StartShoot();
    virtual void StopShoot();
    // One shot.
    virtual void Shoot();

    void on_enable() override;
    void on_disable() override;
    void on_start() override;
    void on_update() override;

    ENGINE_DESCRIBED(TrainGunShoot)

  protected:
    float power = 0.0f;
    // Seconds between shots.
    float rate = 0.0f;
    // Seconds since the last shot.
    float rate_time = 0.0f;

  private:
    engine::ListenerHandle on_down_;
    engine::ListenerHandle on_up_;
};
