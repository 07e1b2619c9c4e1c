#pragma once
// Boss: the spider boss on its track car behind the train. It wanders inside the car's frame,
// lunges at the train at its level's rate, recoils now and then when hit, pays coins for every
// hit and for its death, and its death wins the battle.
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/motion/spline_trailer.h"
#include "engine/physics/collider.h"
#include "engine/reflect/described.h"
#include "engine/scene/record_ref.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "game/data/content_records.h"

class Boss : public engine::Component {
  public:
    static inline engine::Ref<Boss> instance;

    engine::RecordRef<BossData> data;
    // What the boss faces: the player aboard the train.
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::SplineTrailer> wagon_boss;
    // Hit effects, chosen by the hitting bullet's id.
    std::vector<engine::Ref<engine::ParticleEffect>> bullet_pars;
    engine::Ref<engine::SceneObject> dead_par;
    // Game seconds between two wander targets.
    float change_pos_rate = 0.0f;

    bool dead = false;
    // Coins earned in this battle, paid by the win popup.
    int coin_collected = 200;

    // Pushes the boss `distance` track units further back for `duration` s of game time.
    void SlowBoss(int distance, float duration);
    // The train was revived: the next attack waits 3 s longer.
    void TrainRevive();
    void TakeDamage(float damage);
    // Game seconds until the next lunge by the attack clock (0 once it is due and waits for
    // the car's spacing); infinity while no lunge can come (the boss or the train dead).
    float SecondsToAttack() const;

    void on_create() override;
    void on_enable() override;
    void on_start() override;
    void on_update() override;
    void on_trigger_enter(engine::Collider& other) override;

    ENGINE_DESCRIBED(Boss)

  private:
    void Attack();
    void Dead();
    engine::Sequence SlowSpeed(int distance, float duration);
    // Tweens the car's spacing to `to` over 1 s of game time.
    engine::Tween TweenOffset(float to);

    engine::Ref<engine::AnimationController> anim;
    float change_pos_rate2 = 0.0f;
    float my_z = 0.0f;
    float my_z_temp = 0.0f;
    float cur_hp = 0.0f;
    // The level of this battle, read from the saved progress once as it starts (not on every
    // hit: a read of the store allocates).
    int level = 0;
    float attack_rate = 0.0f;
    float attack_rate_time = 0.0f;
    float init_boss_distance = 0.0f;
    float last_hurt = 0.0f;
    engine::Vec3 change_pos{0.0f};
    bool attacking = false;
    engine::SequenceHandle slowSpeed;
};
