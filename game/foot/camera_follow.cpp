/*
 * Moves and turns a trailing object each frame from its target's position and forward axis, and
 * does nothing while the target is null.
 */
#include "game/foot/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"

ENGINE_REGISTER_COMPONENT(CameraFollow, engine::Component) {
    type.field("speed", &CameraFollow::speed)
        .field("target", &CameraFollow::target)
        .field("offset", &CameraFollow::offset);
}

void CameraFollow::on_update() {
    if (!target) return;
    const engine::Vec3 aim = target->position();
    const engine::Vec3 goal = aim - target->forward() * offset.z + engine::Vec3(0, offset.y, 0);
    // The clamp keeps a long frame from overshooting: speed 5 over 0.1 s closes half the gap, over
    // 0.5 s all of it, not 2.5 times.
    const float t = std::clamp(speed * world().time().delta_time(), 0.0f, 1.0f);
    const engine::Vec3 position = transform().position() + (goal - transform().position()) * t;
    transform().set_position(position);
    // Measured from the new position, so the heading fits this frame's move; pitch and roll are
    // kept.
    const float yaw = glm::degrees(std::atan2(aim.x - position.x, aim.z - position.z));
    const engine::Vec3 angles = transform().euler_angles();
    transform().set_euler_angles(engine::Vec3(angles.x, yaw, angles.z));
}
