#pragma once
// MorvathEnemy: the roaming monster. It walks its authored path (a PathAnimation on its
// object) until the walk is ended, by the player entering its check volume (EnemyCheck) or by
// the quest chain removing the path; from then on its navigation agent runs after the player.
// While the walk goes on the agent stays off, so that the two never move the monster at once.
// Its touch kills the player, and ends the chase.
#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_agent.h"
#include "engine/reflect/registry.h"
#include "engine/tween/path_animation.h"

class MorvathEnemy : public engine::Component {
  public:
    static constexpr float kChaseSpeed = 3.0f;

    // Starts the chase; the argument is not used.
    void ChasePlayer(engine::Transform* player);

    void on_create() override;
    void on_start() override;
    void on_update() override;
    void on_trigger_enter(engine::Collider& other) override;

    ENGINE_DESCRIBED(MorvathEnemy)

  private:
    bool Walking() const;

    engine::Ref<engine::AnimationController> anim;
    engine::Ref<engine::NavAgent> agent;
    bool is_chase = false;
};
