/*
 * Shakes the transform's local position with a tween and then restores the position stored at
 * creation.
 */
#include "game/train/camera_train.h"

#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(CameraTrain, engine::Component) {
    type.read_only("init_pos", &CameraTrain::init_pos);
    type.operation("Shake", &CameraTrain::Shake);
}

void CameraTrain::on_create() {
    instance = this;
    init_pos = transform().local_position();
}

void CameraTrain::Shake(float duration) {
    engine::kill_tweens(transform());
    // Ending at init_pos, not at the position found on the call, keeps the offsets of interrupted
    // shakes from adding up.
    engine::shake_local_position(transform(), duration, engine::Vec3(0.05f), 500, 90.0f, false,
                                 true)
        .on_complete([this] { transform().set_local_position(init_pos); });
}
