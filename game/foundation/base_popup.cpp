/*
 * Registers the non-generic popup base and gives it its two steps; Show animates the panel, while
 * Hide switches the object off at once.
 */
#include "game/foundation/base_popup.h"

#include "engine/reflect/registry.h"
#include "game/foundation/sound_control.h"

// Registered by hand: the registration macro needs a plain name.
namespace {
[[maybe_unused]] const bool registered_BasePopup =
    engine::Registry::instance().register_component<BasePopup<>, engine::Component>("BasePopup");
}

void BasePopup<void>::describe(engine::TypeBuilder<BasePopup<>>& type) {
    type.field("main", &BasePopup::main);
    type.operation("Hide", &BasePopup::Hide);
}

void BasePopup<void>::Show(const std::any&) {
    if (main) {
        // Reset on each call, so a reopened popup grows again instead of tweening from 1 to 1.
        main->set_local_scale(engine::Vec3(0.2f));
        engine::tween_local_scale(*main, engine::Vec3(1.0f), 0.2f).set_real_time();
    }
    object().set_active(true);
    PlaySound(&SoundControl::click);
}

void BasePopup<void>::Hide() {
    object().set_active(false);
    PlaySound(&SoundControl::click);
}
