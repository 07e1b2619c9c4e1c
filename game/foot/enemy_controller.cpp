/*
 * Runs an enemy that follows the player by navigation agent, stops within attack range and shoots
 * at timed intervals. on_update steers, counts the attack timer and then measures the distance, so
 * coming into range takes effect on the timer from the next frame. Shoot passes hits to the
 * player's controller; Damage takes the hits on the enemy and reports its death to the game
 * controller. Without a `player` it neither moves nor attacks.
 */
#include "game/foot/enemy_controller.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/foot/game_controller.h"
#include "game/foot/player_controller.h"

ENGINE_REGISTER_COMPONENT(EnemyController, engine::Component) {
    type.field("player", &EnemyController::player)
        .field("timeBetweenAttacks", &EnemyController::timeBetweenAttacks)
        .field("health", &EnemyController::health)
        .field("_valueHealthImg", &EnemyController::_valueHealthImg)
        .field("_explosionBodyBloody", &EnemyController::_explosionBodyBloody)
        .field("_expolsionGunVfx", &EnemyController::_expolsionGunVfx)
        .field("distanceAttackPlayer", &EnemyController::distanceAttackPlayer)
        .field("id", &EnemyController::id);
    type.read_only("agent", &EnemyController::agent)
        .read_only("isArrackPlayer", &EnemyController::isArrackPlayer)
        .read_only("isDead", &EnemyController::isDead)
        .read_only("currentTimeAttacks", &EnemyController::currentTimeAttacks)
        .read_only("damage", &EnemyController::damage);
    type.operation("Damage", &EnemyController::Damage).operation("Shoot", &EnemyController::Shoot);
}

void EnemyController::on_create() {
    FacePlayer();
    isArrackPlayer = false;
    currentTimeAttacks = 0.0f;
    agent = object().get_component<engine::NavAgent>();
    if (agent) {
        agent->speed = kRunSpeed;
        if (player) agent->set_destination(player->position());
    }
    isDead = false;
}

void EnemyController::on_start() {
    const GameController* game = GameController::Instance.get();
    // Levels up to idlevel 7 deal 50 per hit, and from 8 on 100; without a game controller it is
    // 100 as well.
    damage = game && game->idlevel < 8 ? 50 : 100;
}

void EnemyController::FacePlayer() {
    if (!player) return;
    const engine::Vec3 to = player->position() - transform().position();
    // atan2(x, z) gives the angle from +z about the vertical axis: a player straight along +x
    // yields 90 degrees. Pitch and roll are set to zero.
    transform().set_euler_angles(engine::Vec3(0.0f, glm::degrees(std::atan2(to.x, to.z)), 0.0f));
}

void EnemyController::on_update() {
    if (!player) return;
    if (agent) agent->set_destination(player->position());
    if (isDead) return;

    const GameController* game = GameController::Instance.get();
    // Once the mission is complete the timer stands still and no more shots are fired, though the
    // enemy still follows and turns.
    if (isArrackPlayer && !(game && game->complete_mission)) {
        currentTimeAttacks += world().time().delta_time();
        if (currentTimeAttacks >= timeBetweenAttacks) {
            if (_expolsionGunVfx) {
                _expolsionGunVfx->object().set_active(true);
                _expolsionGunVfx->play();
            }
            // Starts again from zero, dropping any overshoot: at an interval of 2 s, a timer that
            // reached 2.1 does not carry over the 0.1.
            currentTimeAttacks = 0.0f;
            Shoot();
        }
    }

    const float distance = glm::distance(transform().position(), player->position());
    // Nearer than 2 units the enemy keeps its heading instead of turning with each small move of
    // the player.
    if (distance >= 2.0f) FacePlayer();
    if (distance <= distanceAttackPlayer) {
        if (agent) agent->speed = 0.0f;
        isArrackPlayer = true;
    } else if (agent) {
        agent->speed = kRunSpeed;
    }
}

void EnemyController::Shoot() {
    // A shot hits just when the draw is 5. The muzzle effect has already been played by on_update,
    // so misses are visible too.
    if (world().random().range(1, 10) != 5) return;
    if (PlayerController* target = PlayerController::instance.get())
        target->Damage(static_cast<float>(damage));
}

void EnemyController::Damage(float Health) {
    // Dead already: a second shot at what the ray last hit must not kill it, nor count it, again.
    if (isDead) return;
    if (engine::ParticleEffect* blood = _explosionBodyBloody.get()) {
        blood->object().set_active(true);
        blood->play();
        engine::delay_call(*blood, 1.0f, [blood] { blood->stop(); }).set_real_time();
    }
    engine::Random& random = world().random();
    // The hit jolts the enemy by up to 0.2 on x and z, with the height unchanged.
    const engine::Vec3 shaken =
        transform().position() +
        engine::Vec3(random.range(-0.2f, 0.2f), 0.0f, random.range(-0.2f, 0.2f));
    engine::tween_position(transform(), shaken, 0.5f);
    health -= Health;
    // The bar is full at 1000 health, so 750 left fills it to 0.75.
    if (_valueHealthImg) _valueHealthImg->fill_amount = health / 1000.0f;
    if (health <= 0.0f) {
        // Set before the object is switched off and the death reported, so that a further Damage
        // call returns early and the game controller counts this enemy once.
        isDead = true;
        object().set_active(false);
        if (GameController* game = GameController::Instance.get()) game->UpdateEnemyDie();
    }
}
