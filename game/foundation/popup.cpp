/*
 * Shows and hides a popup by activating its object, with an optional scale-in of main; without
 * main it appears at once.
 */
#include "game/foundation/popup.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(Popup, engine::Component) {
    type.field("main", &Popup::main);
    type.operation("Hide", &Popup::Hide);
}

void Popup::Show(const std::any&) {
    if (main) {
        // The small scale is set before activation, so the panel does not appear at full size
        // first.
        main->set_local_scale(engine::Vec3(0.2f));
        engine::tween_local_scale(*main, engine::Vec3(1.0f), 0.2f);
    }
    object().set_active(true);
}

void Popup::Hide() { object().set_active(false); }
