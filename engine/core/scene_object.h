#pragma once
// SceneObject: a named node of a scene with a transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class SceneObject final : public Trackable {
  public:
    SceneObject(World& world, std::string name, int scene);
    ~SceneObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    // Its own flag, and whether it and every ancestor are active.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    // Survives scene loads (with its children) when set on a root object.
    bool persistent() const { return persistent_; }
    void set_persistent(bool persistent) { persistent_ = persistent; }
    // The scene it was loaded into (the world's scene counter at the time).
    int scene() const { return scene_; }
    bool is_destroy_pending() const { return destroy_pending_; }
    // A number no other object of this run of the process has, for maps keyed by object.
    int instance_id() const { return instance_id_; }

    // Observed: something caches what it read from this object (the UI its draw list). From
    // then on every change of its activation, its components (added, enabled, disabled,
    // destroyed), its children or its parent, and its destruction, moves
    // World::observed_version() on. Its transform's values and its components' fields are not
    // covered: an observer compares those itself. Observing changes nothing else of the object.
    void observe() const { observed_ = true; }
    bool observed() const { return observed_; }

    // Adds a component. On an active object it is created (and enabled) at once.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto component = Component::make<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& add_component(std::unique_ptr<Component> component) {
        Component& ref = *component;
        attach(std::move(component));
        return ref;
    }

    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroy_pending()) return t;
        return nullptr;
    }
    // get_component without a dynamic_cast, for per-frame paths: T is a class that takes a
    // kind bit (T::kind_bit(), see Component) and marks it on everything derived from it.
    template <class T>
    T* get_component_of_kind() const {
        for (const auto& c : components_)
            if (c->has_kind_bit(T::kind_bit()) && !c->is_destroy_pending())
                return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroy_pending())
                out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->object().template get_component_in_children<T>(include_inactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) {
        std::vector<T*> out;
        for_each_component_in_children<T>([&out](T& t) { out.push_back(&t); }, include_inactive);
        return out;
    }
    // Calls `visit(T&)` for each component of type T here and below, in the order of
    // get_components_in_children, without building a list.
    template <class T, class Visit>
    void for_each_component_in_children(Visit&& visit, bool include_inactive = false) {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroy_pending()) visit(*t);
        for (Transform* child : transform_.children())
            child->object().template for_each_component_in_children<T>(visit, include_inactive);
    }
    template <class T>
    T* get_component_in_parent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->object().template get_component<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;

    void attach(std::unique_ptr<Component> component);

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int scene_ = 0;
    int instance_id_ = 0;
    bool active_self_ = true;
    bool persistent_ = false;
    bool destroy_pending_ = false;
    mutable bool observed_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
