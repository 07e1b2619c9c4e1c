/*
 * Moves the object along its path with one tween, `t`, which the triggers and Jump pause, resume
 * and rescale. on_update turns the object to face its travel, shifts the child sideways by the
 * pointer's motion, and counts the time spent waiting at a gap. `need_jump` links the parts: the
 * gap trigger sets it and pauses `t`, and Jump clears it and plays `t` again. Once `killed` is
 * set, on_update and Jump do nothing more.
 */
#include "game/train/movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(movement, engine::Component) {
    type.field("path", &movement::path)
        .field("speed", &movement::speed)
        .field("jump_speed", &movement::jump_speed)
        .field("speed_x", &movement::speed_x)
        .field("max_x", &movement::max_x)
        .field("jump_y", &movement::jump_y)
        .field("jump_countdown", &movement::jump_countdown);
    type.read_only("child", &movement::child)
        .read_only("need_jump", &movement::need_jump)
        .read_only("jump_timer", &movement::jump_timer)
        .read_only("killed", &movement::killed)
        .read_only("last_pos", &movement::last_pos)
        .read_only("last_mouse", &movement::last_mouse);
    type.property<float>("travel_time_scale", [](const movement& m) { return m.t.time_scale(); });
    // A runner waiting at a gap has an active but paused tween, so it reads as not travelling.
    type.property<bool>("travelling",
                        [](const movement& m) { return m.t.is_active() && !m.t.is_paused(); });
    type.operation("Jump", &movement::Jump);
}

void movement::on_start() {
    const auto& children = transform().children();
    if (!children.empty()) child = *children.front();
    // Both reference values are taken before the first update; otherwise that frame would measure
    // its motion from the zero vector and could turn the runner or shove the child aside.
    last_pos = transform().position();
    const engine::Vec2 pointer = engine::Input::of(world()).pointer_position();
    last_mouse = engine::Vec3(pointer.x, pointer.y, 0.0f);
    if (!path) {
        engine::log::error("movement: no path set on " + object().name());
        return;
    }
    t = engine::tween_path_at_speed(transform(), path->waypoints, speed, 10);
    // Linear easing keeps the pace even over the whole route; another curve would speed up and
    // slow down along it.
    t.set_ease(engine::Ease::Linear);
}

void movement::on_update() {
    if (killed) return;
    engine::Transform& self = transform();
    const engine::Vec3 position = self.position();
    if (need_jump) {
        // The timer is not reset by a jump, so the waits add up: with a jump_countdown of 3, waits
        // of 1.2 and 1 second leave 0.8 for the next gap.
        jump_timer += world().time().delta_time();
        if (jump_timer > jump_countdown) {
            // Too late: the runner falls off ahead of where it stood, and stays there.
            t.kill();
            if (child) engine::tween_position(*child, position + self.forward() * 5.0f, 2.0f);
            killed = true;
            return;
        }
    } else if (position.x != last_pos.x || position.z != last_pos.z) {
        // Facing the way it travels; standing still it keeps its facing.
        const float yaw = std::atan2(position.x - last_pos.x, position.z - last_pos.z) * 57.29578f;
        // atan2 takes x before z because yaw is measured from the z axis: travel along +z gives 0
        // degrees, along +x gives 90. The factor converts radians to degrees.
        self.set_euler_angles(engine::Vec3(0.0f, yaw, 0.0f));
    }
    engine::Input& input = engine::Input::of(world());
    if (input.key_went_down("space")) Jump();

    const engine::Vec2 pointer = input.pointer_position();
    if (child) {
        engine::Vec3 local = child->local_position();
        local.x =
            std::clamp(local.x + (pointer.x - last_mouse.x) / 100.0f * speed_x, -max_x, max_x);
        // Only local x changes, so the steering adds to the travel of the parent. With speed_x =
        // 2, 50 pixels of pointer motion shift the child by 1 unit. std::clamp needs max_x to be
        // zero or more.
        child->set_local_position(local);
    }
    last_pos = self.position();
    last_mouse = engine::Vec3(pointer.x, pointer.y, 0.0f);
}

void movement::Jump() {
    // Outside a gap this leaves the time scale alone, so a stray key press can't change the speed
    // of normal travel.
    if (killed || !need_jump) return;
    need_jump = false;
    t.play();
    // This scale lasts until a "trigger_end_jump" sets it back to 1.
    t.set_time_scale(jump_speed);
}

void movement::on_trigger_enter(engine::Collider& other) {
    const engine::SceneObject& trigger = other.object();
    if (trigger.compare_tag("trigger_jump_up")) {
        engine::log::debug("need jump babe");
        need_jump = true;
        // The pause holds the runner at the gap while on_update counts the wait; Jump ends it.
        t.pause();
    } else if (trigger.compare_tag("trigger_end_jump")) {
        t.set_time_scale(1.0f);
    } else if (trigger.compare_tag("trigger_jump_down")) {
        t.set_time_scale(jump_speed);
    }
}
