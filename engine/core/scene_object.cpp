/*
 * Numbers scene objects, works out whether they are active, and reports changes of activation and
 * components to the world only once the object's own state is up to date, since callbacks run from
 * there.
 */
#include "engine/core/scene_object.h"

#include <atomic>

#include "engine/core/world.h"

namespace engine {
namespace {
std::atomic<int> next_instance_id{1};
}  // namespace

SceneObject::SceneObject(World& world, std::string name, int scene)
    : world_(world),
      transform_(*this),
      name_(std::move(name)),
      scene_(scene),
      instance_id_(next_instance_id++) {}

SceneObject::~SceneObject() { transform_.destroyed(); }

bool SceneObject::active_in_hierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().active_self_) return false;
    return true;
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active) return;
    // Read before the flag changes, as the world compares both states: under an inactive parent
    // they are equal and no callback runs.
    const bool was_active = active_in_hierarchy();
    active_self_ = active;
    if (observed_) world_.note_observed_change();
    world_.handle_activation_change(*this, was_active);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(std::move(component));
    if (observed_) world_.note_observed_change();
    world_.handle_component_added(*components_.back());
}

}  // namespace engine
