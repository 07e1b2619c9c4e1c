/*
 * Turns the movement of one pointer into two axes and moves the handle to match. A press claims
 * the stick and stores its centre and scale; drags and releases count only from that pointer,
 * until release() frees the stick and zeroes the axes. Axes change only through set_axes(), which
 * also places the handle.
 */
#include "engine/ui/joystick.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Joystick::set_axes(Vec2 axes) {
    // Clamped per axis, not to the circle: (1, 1) set directly stays a corner of length 1.41,
    // which follow() would shorten.
    axes_ = glm::clamp(axes, Vec2(-1.0f), Vec2(1.0f));
    if (handle) handle->anchored_position = axes_ * radius;
}

void Joystick::on_pointer_down(const PointerEvent& e) {
    if (pointer_) return;  // another finger already holds the stick
    const std::optional<UiFrame> frame = frame_of(object());
    // Checked before the pointer is claimed, so a press ignored here leaves the stick free for the
    // next one.
    if (!frame || !(radius > 0.0f)) return;
    pointer_ = e.pointer_id;
    centre_ = frame->to_screen(frame->local.center());
    pixels_per_unit_ = glm::abs(frame->scale);
    follow(e.position);
}

void Joystick::on_pointer_drag(const PointerEvent& e) {
    // An empty pointer_ equals no id, so drags on a free stick do nothing.
    if (pointer_ == e.pointer_id) follow(e.position);
}

void Joystick::on_pointer_up(const PointerEvent& e) {
    if (pointer_ == e.pointer_id) release();
}

void Joystick::on_enable() { UiSystem::of(world()).add_stick(*this); }

void Joystick::on_disable() {
    // Without this, a stick disabled while held would keep its last axes and still count as
    // claimed when enabled again.
    release();
    if (UiSystem* ui = world().subsystem<UiSystem>()) ui->remove_stick(*this);
}

void Joystick::follow(Vec2 screen_point) {
    // A stick scaled to nothing has no direction to give.
    if (pixels_per_unit_.x <= 0.0f || pixels_per_unit_.y <= 0.0f) return;
    // With radius 100 and 2 pixels per unit, a pointer 100 pixels to the right gives 0.5; at 300
    // pixels it gives 1.5, cut to 1 below with the direction kept.
    Vec2 offset = (screen_point - centre_) / (pixels_per_unit_ * radius);
    const float length = glm::length(offset);
    if (length > 1.0f) offset /= length;
    set_axes(offset);
}

void Joystick::release() {
    pointer_.reset();
    set_axes(Vec2(0.0f));
}

ENGINE_REGISTER_COMPONENT(Joystick, PointerHandler) {
    type.field("radius", &Joystick::radius).field("handle", &Joystick::handle);
    type.property<float>("horizontal", [](const Joystick& j) { return j.horizontal(); });
    type.property<float>("vertical", [](const Joystick& j) { return j.vertical(); });
}

}  // namespace engine
