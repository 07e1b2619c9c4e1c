/*
 * Polls for a fresh press each frame and fires onClick when the press lands on this object. The
 * checks that can end the frame early come first, so a ray is cast only for a press outside the
 * interface.
 */
#include "game/foundation/button_collider.h"

#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/ui/ui_system.h"

ENGINE_REGISTER_COMPONENT(ButtonCollider, engine::Component) {
    type.field("onClick", &ButtonCollider::onClick);
}

void ButtonCollider::on_update() {
    engine::World& w = world();
    const engine::Input& input = engine::Input::of(w);
    if (!input.pointer_went_down()) return;
    const engine::Vec2 point = input.pointer_position();
    if (engine::is_over_interface(w, point)) return;
    const engine::Camera* camera = engine::Camera::current(w);
    if (!camera) return;
    const auto hit =
        engine::physics::raycast(w, camera->screen_point_to_ray(point),
                                 engine::PhysicsWorld::kUnlimited, engine::LayerMask::all(), true);
    // A different object hit first takes the press, even if this one lies behind it.
    if (hit && hit->object.get() == &object()) onClick.Invoke();
}
