/*
 * Finds the monster on its parent at creation and, when a collider tagged "Player" enters, stops
 * the monster's tweens before handing it that collider's transform to chase.
 */
#include "game/foot/enemy_check.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "game/foot/morvath_enemy.h"

ENGINE_REGISTER_COMPONENT(EnemyCheck, engine::Component) {
    type.read_only("enemy", &EnemyCheck::enemy);
}

void EnemyCheck::on_create() {
    // Looks at the direct parent alone; without a monster there, `enemy` stays null and entries
    // are ignored.
    if (engine::Transform* parent = transform().parent())
        enemy = parent->object().get_component<MorvathEnemy>();
}

void EnemyCheck::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("Player") || !enemy) return;
    // Ends the path walk where it is.
    engine::kill_tweens(enemy->transform());
    enemy->ChasePlayer(&other.transform());
}
