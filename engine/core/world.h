#pragma once
// World: owns the scene objects of the loaded scenes and runs the frame loop.
//
// One frame advances the clock (working out the fixed steps the game time asks for), calls
// on_start of the components created since the last frame, then runs this table of phases in
// order. Each subsystem declares the one phase it runs in; within a phase, subsystems run in
// the order they were added.
//
//   Input              input sources apply the events queued since the last frame
//   UiRouting          pointers routed to the interface elements under them
//   FixedStep          per fixed step: on_fixed_update of every running component, then the
//                      subsystems (the physics step; its trigger and contact events are
//                      gathered during the step and handed out after it)
//   Update             on_update of every running component, then the subsystems
//   Agents             the navigation crowd: one update for every agent
//   Timeline           timed sequences, then tweens and delayed calls
//   PlatformCallbacks  events of the platform services queued since the last frame
//   Late               after everything that moves things
//   EndOfFrame         deferred destroys, then the subsystems (a pending scene load)
//   Render             drawing
//
// The world can time each phase of every frame (the starts of new components count with Input,
// deferred destroys with EndOfFrame, all fixed steps together): phase_seconds() reads the last
// whole frame, for a frame-time overlay.
//
// From the first on_start to the end of Late the world is locked: it walks its objects, so
// whole-world operations wait. Destroys requested inside the frame happen in EndOfFrame, a
// scene load requested inside it (SceneManager::load_now too) happens in EndOfFrame, and
// begin_new_scene() inside it is a misuse that debug builds stop on. Objects and components
// added while the world walks them take part from the next frame; activation changes take
// effect at once (the walk only ever appends to what it walks).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

class World;

// The phases of a frame, in order (see above).
enum class Phase : std::uint8_t {
    Input,
    UiRouting,
    FixedStep,
    Update,
    Agents,
    Timeline,
    PlatformCallbacks,
    Late,
    EndOfFrame,
    Render,
};
inline constexpr std::size_t kPhaseCount = static_cast<std::size_t>(Phase::Render) + 1;
const char* phase_name(Phase phase);

// A number for each subsystem type, 0, 1, 2 ... in the order the types are first asked for.
std::size_t new_subsystem_slot();
template <class T>
std::size_t subsystem_slot() {
    static const std::size_t slot = new_subsystem_slot();
    return slot;
}

// An engine service hooked into the frame loop: run() once in its phase each frame (once per
// fixed step in FixedStep). A service with nothing to do each frame says Phase::Update and
// keeps the default run().
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    virtual Phase phase() const = 0;
    virtual void run(World&) {}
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
    // Destroys every root that is not persistent (at once) and opens a new scene number. Not
    // while the world is locked (debug builds stop there): request a scene load instead.
    int begin_new_scene();

    // Whether a frame is walking the objects (see above).
    bool locked() const { return lock_depth_ > 0; }
    // The phase running, or nullopt between frames.
    std::optional<Phase> current_phase() const { return phase_; }

    // Seconds the last finished frame spent in `phase` (during the Render phase: the frame
    // before), once a timer is set: a function that returns seconds, such as
    // monotonic_seconds (a frame-time overlay) or a test's own. Off (nullptr) by default:
    // reading the clock a dozen times a frame costs as much as the frame of a small scene.
    double phase_seconds(Phase phase) const {
        return phase_seconds_[static_cast<std::size_t>(phase)];
    }
    using PhaseTimer = double (*)();
    void set_phase_timer(PhaseTimer timer);
    static double monotonic_seconds();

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
        by_phase_[static_cast<std::size_t>(ref.phase())].push_back(&ref);
        subsystems_.push_back(std::move(s));
        const std::size_t slot = subsystem_slot<T>();
        if (by_slot_.size() <= slot) by_slot_.resize(slot + 1, nullptr);
        if (!by_slot_[slot]) by_slot_[slot] = &ref;
        return ref;
    }
    // The subsystem of type T, added (default-constructed) on first use.
    template <class T>
    T& ensure_subsystem() {
        if (T* s = subsystem<T>()) return *s;
        return add_subsystem<T>();
    }
    // The first subsystem of exactly type T that was added, or nullptr. An index, no search:
    // subsystems are looked up on per-frame paths.
    template <class T>
    T* subsystem() const {
        const std::size_t slot = subsystem_slot<T>();
        return slot < by_slot_.size() ? static_cast<T*>(by_slot_[slot]) : nullptr;
    }

    // Moves on at each change of an observed object (see SceneObject::observe): an observer
    // whose cache was built at this version may use it while the version stays.
    std::uint64_t observed_version() const { return observed_version_; }
    void note_observed_change() { ++observed_version_; }

    // Called by SceneObject and Transform when an object's activation may have changed.
    void handle_activation_change(SceneObject& object, bool was_active);
    void handle_component_added(Component& component);
    void handle_component_enabled_change(Component& component);

  private:
    friend class Component;

    // Holds the lock for a scope.
    class Lock {
      public:
        explicit Lock(World& world) : world_(world) { ++world_.lock_depth_; }
        ~Lock() { --world_.lock_depth_; }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        World& world_;
    };

    void run_phase(Phase phase);
    // Ends the timing of `phase` (added to what it has this frame) and starts the next.
    void lap(Phase phase);
    void run_pending_starts();
    void flush_destroys();
    void propagate_activation(SceneObject& object, bool active);
    // The components whose on_fixed_update / on_update the world calls, in creation order,
    // as runs of consecutive components of one type: one call each (see Component::make).
    struct DispatchList {
        struct Run {
            DispatchCall call;
            std::uint32_t first;
            std::uint32_t end;
        };
        explicit DispatchList(DispatchCall Component::DispatchType::*call_of) : call_of(call_of) {}
        void add(Component& component, std::uint32_t& slot);
        // Adds the entry (the last one, or the next in a rebuild) to the last run or a new one.
        void extend_runs(std::uint32_t entry);
        // Takes the component off the list. Its entry stays until the list is compacted at a
        // frame's end (the memory of a destroyed component lasts as long); walks pass over it.
        void remove(std::uint32_t& slot);
        void run() const;
        void compact(std::uint32_t Component::*slot);

        DispatchCall Component::DispatchType::*call_of;
        std::vector<Component*> components;
        std::vector<Run> runs;
        bool has_gaps = false;
    };
    // Calls `call` for every running component, object by object in creation order.
    template <class Call>
    void for_each_running(Call call);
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
    // The dispatch lists: created components whose on_fixed_update / on_update the world
    // calls (while started and running), in creation order. A component whose call is left as
    // Component has it takes itself off the first time; destroyed ones leave an empty slot.
    DispatchList fixed_updates_{&Component::DispatchType::fixed_updates};
    DispatchList updates_{&Component::DispatchType::updates};
    std::vector<Ref<Component>> pending_start_;
    std::vector<Ref<Component>> starting_;      // those run_pending_starts() is starting
    std::vector<Transform*> activation_stack_;  // children propagate_activation() walks
    std::vector<Ref<SceneObject>> pending_object_destroys_;
    std::vector<Ref<Component>> pending_component_destroys_;
    bool has_destroyed_ = false;
    int lock_depth_ = 0;
    std::uint64_t observed_version_ = 0;
    std::optional<Phase> phase_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    // By subsystem_slot<T>(): the first subsystem of each type added.
    std::vector<Subsystem*> by_slot_;
    // The subsystems of each phase, in the order they were added (owned by subsystems_).
    std::array<std::vector<Subsystem*>, kPhaseCount> by_phase_;
    PhaseTimer phase_timer_ = nullptr;
    double lap_start_ = 0.0;
    std::array<double, kPhaseCount> frame_phases_{};   // the frame running
    std::array<double, kPhaseCount> phase_seconds_{};  // the last finished one
};

}  // namespace engine
