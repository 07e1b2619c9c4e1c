/*
 * Drives a monster that is ready to chase from its start but held back while its path animation
 * runs. on_start sets the chase flag and speed; on_update keeps the agent off while Walking holds,
 * then gives it the player's position anew each frame. Touching the player clears the flag, and no
 * new destination is set until ChasePlayer is called again.
 */
#include "game/foot/morvath_enemy.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/foot/player_controller.h"

ENGINE_REGISTER_COMPONENT(MorvathEnemy, engine::Component) {
    type.read_only("anim", &MorvathEnemy::anim)
        .read_only("agent", &MorvathEnemy::agent)
        .read_only("is_chase", &MorvathEnemy::is_chase);
    type.property<bool>("walking", [](const MorvathEnemy& m) { return m.Walking(); });
}

void MorvathEnemy::on_create() {
    agent = object().get_component<engine::NavAgent>();
    anim = object().get_component<engine::AnimationController>();
}

void MorvathEnemy::on_start() { ChasePlayer(nullptr); }

void MorvathEnemy::ChasePlayer(engine::Transform* /*player*/) {
    is_chase = true;
    if (agent) agent->speed = kChaseSpeed;
    if (anim) anim->play("run");
}

bool MorvathEnemy::Walking() const {
    const engine::PathAnimation* path = object().get_component<engine::PathAnimation>();
    // A path already marked for destruction counts as ended, so the agent can take over before the
    // component is gone.
    return path && !path->is_destroy_pending() && path->tween().is_active();
}

void MorvathEnemy::on_update() {
    if (!agent) return;
    const bool walking = Walking();
    // The two are equal only when the agent is in the wrong state, so set_enabled runs just on a
    // change.
    if (agent->enabled() == walking) agent->set_enabled(!walking);
    if (walking || !is_chase) return;
    if (const PlayerController* player = PlayerController::instance.get())
        agent->set_destination(player->transform().position());
}

void MorvathEnemy::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("Player")) return;
    if (PlayerController* player = PlayerController::instance.get()) player->Damage(1000.0f);
    is_chase = false;
}
