/*
 * Holds the parts of Component that need the full World and SceneObject types, and the
 * process-wide tables behind dispatch types and kind bits. Switching a component changes its own
 * flag first and then tells the world. The tables only grow: an index or bit once given out stays
 * taken.
 */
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
    // Without an object there is no world to tell, so only the flag changes.
    if (!object_) return;
    if (object_->observed()) world().note_observed_change();
    world().handle_component_enabled_change(*this);
}

std::vector<Component::DispatchType>& Component::dispatch_types() {
    static std::vector<DispatchType> types{
        {&dispatch<Component, true>, &dispatch<Component, false>}};
    return types;
}

std::uint16_t Component::add_dispatch_type(DispatchType type) {
    auto& types = dispatch_types();
    // Entry 0 counts towards the 1024, so 1023 types get their own loop and later ones share the
    // virtual calls.
    if (types.size() >= kDispatchTypes) return 0;
    types.push_back(type);
    return static_cast<std::uint16_t>(types.size() - 1);
}

const Component::DispatchType& Component::dispatch_type(std::uint16_t index) {
    return dispatch_types()[index];
}

void Component::on_fixed_update() {
    if (object_) world().fixed_updates_.remove(fixed_update_slot_);
}

void Component::on_update() {
    if (object_) world().updates_.remove(update_slot_);
}

Component::KindBit Component::new_kind_bit() {
    static int next = 0;
    // KindBit has 16 bits; a 17th kind would shift its bit out and match nothing.
    if (next >= 16) throw std::logic_error("more than 16 component kinds");
    return KindBit{1} << next++;
}

}  // namespace engine
