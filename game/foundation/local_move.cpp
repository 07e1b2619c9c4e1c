/*
 * Plays a panel's entrance as one tween started on enable. The authored position is captured once,
 * so that each disable can put the panel back and the next slide starts from the same place.
 */
#include "game/foundation/local_move.h"

#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(LocalMove, engine::Component) {
    type.field("dir", &LocalMove::dir);
    type.field("time_delay", &LocalMove::time_delay);
    type.field("complete", &LocalMove::complete);
    type.read_only("pos_start", &LocalMove::pos_start);
}

void LocalMove::on_create() { pos_start = transform().local_position(); }

void LocalMove::on_enable() {
    engine::Tween tween;
    switch (dir) {
        case Dir::on_scale:
            // Set at once, not after the delay, so the panel stays invisible while time_delay
            // runs.
            transform().set_local_scale(engine::Vec3(0.0f));
            tween = engine::tween_local_scale(transform(), engine::Vec3(1.0f), 1.0f);
            break;
        case Dir::all_sides:
            tween = engine::tween_local_position(transform(), engine::Vec3(0.0f), 1.0f);
            break;
        default:
            // A dir outside the two cases starts no tween, so complete does not fire.
            return;
    }
    // The callback holds a raw this, which is why on_disable and on_destroy both kill the tweens.
    tween.set_ease(engine::Ease::Linear).set_delay(time_delay).on_complete([this] {
        complete.Invoke();
    });
}

void LocalMove::on_disable() {
    transform().set_local_position(pos_start);
    engine::kill_tweens(transform());
}

void LocalMove::on_destroy() { engine::kill_tweens(transform()); }
