#pragma once
// EnabledList<T>: the components of type T of a world that are enabled and active in the
// hierarchy, kept by the components' own on_enable and on_disable, so that a renderer walks
// what it draws instead of searching every object each frame. The order is not kept.
#include <algorithm>
#include <vector>

#include "engine/core/world.h"

namespace engine {

template <class T>
class EnabledList final : public Subsystem {
  public:
    static EnabledList& of(World& world) { return world.ensure_subsystem<EnabledList>(); }
    static const std::vector<T*>& in(const World& world) {
        static const std::vector<T*> none;
        const EnabledList* list = world.subsystem<EnabledList>();
        return list ? list->items_ : none;
    }

    // Nothing to run each frame: the renderer reads the list in its own phase.
    Phase phase() const override { return Phase::Render; }

    void add(T& component) { items_.push_back(&component); }
    void remove(T& component) {
        const auto it = std::find(items_.begin(), items_.end(), &component);
        if (it == items_.end()) return;
        *it = items_.back();
        items_.pop_back();
    }

  private:
    std::vector<T*> items_;
};

}  // namespace engine
