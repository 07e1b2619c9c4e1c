#pragma once
// TrainControl: the player's train in the battle. It shows the selected train's body, carries
// the train along its track through the spline follower, burns fuel every frame, takes the
// boss's damage, dies by hit points or fuel, rolls out when the boss dies, and sells a
// speed-up for coins.
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/motion/spline_follower.h"
#include "engine/reflect/described.h"
#include "engine/scene/record_ref.h"
#include "engine/sequence/sequence.h"
#include "game/data/content_records.h"

class TrainControl : public engine::Component {
  public:
    static inline engine::Ref<TrainControl> instance;

    std::vector<engine::Ref<engine::SceneObject>> train_bodies;
    engine::Ref<engine::SceneObject> camera_obj;
    engine::Ref<engine::SceneObject> canvas_obj;
    std::vector<engine::RecordRef<TrainData>> datas;
    engine::Ref<engine::SplineFollower> spline_engine;
    engine::Ref<engine::AnimationController> camera_shake_train;
    engine::Ref<engine::ParticleEffect> speed_up_fx;
    engine::Ref<engine::ParticleEffect> hp_up_fx;
    engine::Ref<engine::ParticleEffect> oil_up_fx;
    engine::Ref<engine::SceneObject> player_jump_on_train;

    // Waiting for a revive. Read by the boss, the guns and the level HUD.
    bool dead = false;
    // The battle has started; never cleared.
    bool start_fire = false;

    // The player is aboard: hide the invitation to jump on.
    void PlayerJumpOnTrain();
    // The lever: roll at reduced speed.
    void StartRun();
    // The train gun is taken: full speed, hit points and fuel set up, the sequences run.
    void StartBattle();
    void StartFire();
    void TakeDamage(float boss_damage);
    // The boss died.
    void Win();
    // A hit-point or fuel level was bought: raise the current values by the gain.
    void UpgradeByButton();
    // The boss is dead and the run is won.
    bool IsWon() const { return win; }
    // The HUD's speed-up button.
    void SpeedUp();
    // After the revive video.
    void Revive();
    void Stop();

    void on_create() override;
    void on_start() override;
    void on_update() override;

    ENGINE_DESCRIBED(TrainControl)

  private:
    void UpdateStatistic();
    void InitData();
    void ContinueMove();
    void Dead(bool deadByHp);
    void SetFollowSpeed(float speed);
    engine::Sequence Blow();
    engine::Sequence StepOver();

    float cur_hp = 0.0f;
    float cur_life_time = 0.0f;
    float train_speed = 0.0f;
    int max_hp = 0;
    int max_life_time = 0;
    bool win = false;
};
