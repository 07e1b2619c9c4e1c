#pragma once
// EnemyCheck: the monster's check volume, a direct child of the monster. The player entering it
// ends the monster's path walk and starts its chase.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class MorvathEnemy;

class EnemyCheck : public engine::Component {
  public:
    engine::Ref<MorvathEnemy> enemy;

    void on_create() override;
    void on_trigger_enter(engine::Collider& other) override;

    ENGINE_DESCRIBED(EnemyCheck)
};
