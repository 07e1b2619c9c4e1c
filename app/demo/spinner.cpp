/*
 * Turns a transform by speed times the frame's time and adds up the angle; when that reaches a
 * full turn, it counts the turns and invokes the bound events. The registration makes its fields
 * and operations available by name.
 */
#include "app/demo/spinner.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace demo {

using namespace engine;

ENGINE_REGISTER_COMPONENT(Spinner, Component) {
    type.field("speed", &Spinner::speed)
        .field("pivot", &Spinner::pivot)
        .field("on_turn", &Spinner::on_turn);
    type.read_only("turned", &Spinner::turned_).read_only("turns", &Spinner::turns_);
    type.operation("SetSpeed", &Spinner::SetSpeed)
        .operation("Reverse", &Spinner::Reverse)
        .operation("Say", &Spinner::Say);
}

void Spinner::on_update() {
    const float step = speed * world().time().delta_time();
    if (!std::isfinite(step)) return;  // a speed out of range turns nothing
    Transform& t = pivot ? *pivot : transform();
    t.set_local_rotation(t.local_rotation() * quat_from_euler(Vec3(0.0f, step, 0.0f)));
    // Direction doesn't matter: 200 degrees forward and 160 back make a full turn.
    turned_ += std::abs(step);
    if (turned_ < 360.0f) return;
    // However fast it turns, its events run once a frame.
    const float whole = std::floor(turned_ / 360.0f);
    // At 800 degrees, whole is 2 and 80 degrees carry over.
    turned_ -= whole * 360.0f;
    // Summed as double and capped, so the conversion to int can't overflow.
    turns_ = static_cast<int>(std::min<double>(INT_MAX, static_cast<double>(turns_) + whole));
    for (const EventBinding& binding : on_turn) binding.invoke();
}

void Spinner::Say(const std::string& text) { log::debug(object().name() + ": " + text); }

}  // namespace demo
