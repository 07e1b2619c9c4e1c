#pragma once
// EnemyController: an enemy on foot. It runs at the player on its navigation agent, stops at
// its attack range and from then on attacks at its interval wherever the player goes, each
// attack hitting with a chance of one in nine. The pistol's damage reaches it by its id; at no
// health it dies, once: a dead enemy takes no more damage.
#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_agent.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"

class EnemyController : public engine::Component {
  public:
    static constexpr float kRunSpeed = 5.0f;

    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::Transform> player;
    float timeBetweenAttacks = 0.0f;
    bool isArrackPlayer = false;
    bool isDead = false;
    float health = 1000.0f;
    engine::Ref<engine::ParticleEffect> _expolsionGunVfx;
    float distanceAttackPlayer = 0.0f;
    int id = 0;

    // Hit reaction, health loss, death.
    void Damage(float Health);
    // One attack roll: a hit on a draw of 5 from 1 to 9.
    void Shoot();

    void on_create() override;
    void on_start() override;
    void on_update() override;

    ENGINE_DESCRIBED(EnemyController)

  private:
    void FacePlayer();

    float currentTimeAttacks = 0.0f;
    engine::Ref<engine::Image> _valueHealthImg;
    engine::Ref<engine::ParticleEffect> _explosionBodyBloody;
    int damage = 50;
};
