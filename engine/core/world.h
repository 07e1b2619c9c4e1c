#pragma once
// World: owns the scene objects of the loaded scenes and runs the frame loop.
//
// One frame:
//   1. time        advance the clock; work out the physics steps the game time asks for
//   2. start       on_start of every component created since the last frame
//   3. input       subsystems' begin_frame (input sources)
//   4. physics     per step: on_fixed_update, then subsystems' physics_step (step, triggers)
//   5. update      on_update of every running component
//   6. after       subsystems' after_update (timed sequences, then tweens and delayed calls)
//   7. render      subsystems' render
//   8. end         deferred destroys, then subsystems' end_frame (pending scene load)
//
// Objects and components added while the world walks them take part from the next frame;
// destroys requested during a frame happen at its end.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

class World;

// An engine service hooked into the frame loop. Hooks run in the order subsystems were added.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void begin_frame(World&) {}
    virtual void physics_step(World&) {}
    virtual void after_update(World&) {}
    virtual void render(World&) {}
    virtual void end_frame(World&) {}
    // A component stopped running (disabled, deactivated or about to be destroyed).
    virtual void component_stopped(Component&) {}
    virtual void component_destroyed(Component&) {}
};

class World {
public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>(),
                   std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that is running (the most recently made one that still exists).
    static World* current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    void set_clock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }
    void set_screen_size(int width, int height);

    // Objects. A new object belongs to the current scene and is active; its components are
    // created as they are added, unless a LoadBatch is open.
    SceneObject& create_object(std::string name, Transform* parent = nullptr);
    void destroy(SceneObject& object);
    void destroy(Component& component);
    void destroy_immediate(SceneObject& object);
    std::vector<SceneObject*> roots() const;
    // Every living object, in creation order.
    std::vector<SceneObject*> objects() const;
    // A root object's descendant (or the root) by a path "Root/Child/...".
    SceneObject* find_object(std::string_view path) const;

    // First component of type T on an object active in the hierarchy.
    template <class T>
    T* find_first() const {
        for (const auto& object : objects_)
            if (object->is_alive() && !object->destroy_pending_ && object->active_in_hierarchy())
                if (T* c = object->template get_component<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_all(bool include_inactive = false) const {
        std::vector<T*> out;
        for (const auto& object : objects_)
            if (object->is_alive() && !object->destroy_pending_ &&
                (include_inactive || object->active_in_hierarchy()))
                for (T* c : object->template get_components<T>()) out.push_back(c);
        return out;
    }

    // While a batch is open, new objects and components wait; closing it creates, in creation
    // order, those that are active in the hierarchy. Scene loading builds a whole tree this way
    // so that on_create sees every field and reference already set.
    class LoadBatch {
    public:
        explicit LoadBatch(World& world);
        ~LoadBatch();
        LoadBatch(const LoadBatch&) = delete;
        LoadBatch& operator=(const LoadBatch&) = delete;

    private:
        World& world_;
    };

    // Scenes: objects are stamped with the current scene number when created.
    int current_scene() const { return current_scene_; }
    // Destroys every root that is not persistent (at once) and opens a new scene number.
    int begin_new_scene();

    // Runs one frame.
    void step();
    void step_frames(int frames);
    // Runs frames until `seconds` of real time have passed at the target frame rate.
    void step_seconds(double seconds);

    void application_pause(bool paused);
    void application_quit();

    template <class T, class... Args>
    T& add_subsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    // The subsystem of type T, added (default-constructed) on first use.
    template <class T>
    T& ensure_subsystem() {
        if (T* s = subsystem<T>()) return *s;
        return add_subsystem<T>();
    }
    template <class T>
    T* subsystem() const {
        for (const auto& s : subsystems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // Called by SceneObject and Transform when an object's activation may have changed.
    void handle_activation_change(SceneObject& object, bool was_active);
    void handle_component_added(Component& component);
    void handle_component_enabled_change(Component& component);

private:
    struct SubsystemEntry {
        std::type_index type;
        std::unique_ptr<Subsystem> system;
    };

    void run_pending_starts();
    void run_fixed_updates();
    void run_updates();
    void flush_destroys();
    void propagate_activation(SceneObject& object, bool active);
    void create_component(Component& component);
    void start_running(Component& component);
    void stop_running(Component& component);
    void destroy_now(SceneObject& object);
    void destroy_tree(SceneObject& object);
    void destroy_component_now(Component& component);
    void erase_destroyed();

    std::unique_ptr<Clock> clock_;
    Time time_;
    Random random_;
    int screen_width_ = 1080;
    int screen_height_ = 1920;
    int current_scene_ = 0;
    int batch_depth_ = 0;
    std::size_t batch_first_object_ = 0;
    std::vector<Ref<Component>> batch_components_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Created components in creation order; destroyed slots are nulled until the frame ends.
    std::vector<Component*> live_;
    std::vector<Ref<Component>> pending_start_;
    std::vector<Ref<SceneObject>> pending_object_destroys_;
    std::vector<Ref<Component>> pending_component_destroys_;
    bool has_destroyed_ = false;
    std::vector<SubsystemEntry> subsystems_;
};

}  // namespace engine
