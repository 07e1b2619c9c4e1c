#include "engine/core/component.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroy_pending_ && object_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_) return;
    if (object_->observed()) world().note_observed_change();
    world().handle_component_enabled_change(*this);
}

void Component::on_fixed_update() {
    if (object_) world().stop_dispatch(world().fixed_updates_, fixed_update_slot_);
}

void Component::on_update() {
    if (object_) world().stop_dispatch(world().updates_, update_slot_);
}

Component::KindBit Component::new_kind_bit() {
    static int next = 0;
    if (next >= 32) throw std::logic_error("more than 32 component kinds");
    return KindBit{1} << next++;
}

}  // namespace engine
