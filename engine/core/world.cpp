#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>

namespace engine {
namespace {
World* g_current = nullptr;
}  // namespace

World::World(std::unique_ptr<Clock> clock, std::uint64_t seed)
    : clock_(std::move(clock)), random_(seed) {
    g_current = this;
}

double World::monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

World::~World() {
    // Every component hears on_disable and on_destroy while the subsystems still exist; an
    // object made by one of those callbacks goes without them. Walked by index, allocating
    // nothing: this also runs while an exception (a failed allocation) unwinds.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject& object = *objects_[i];
        if (object.is_alive() && !object.transform_.parent_) destroy_now(object);
    }
    objects_.clear();
    // In the order they were added; one that a later one's destructor asks for reads as gone.
    for (std::unique_ptr<Subsystem>& system : subsystems_) {
        std::replace(by_slot_.begin(), by_slot_.end(), system.get(),
                     static_cast<Subsystem*>(nullptr));
        system.reset();
    }
    subsystems_.clear();
    if (g_current == this) g_current = nullptr;
}

World* World::current() { return g_current; }

std::size_t new_subsystem_slot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

const char* phase_name(Phase phase) {
    switch (phase) {
        case Phase::Input:
            return "input";
        case Phase::UiRouting:
            return "UI routing";
        case Phase::FixedStep:
            return "fixed steps";
        case Phase::Update:
            return "updates";
        case Phase::Agents:
            return "agents";
        case Phase::Timeline:
            return "timeline";
        case Phase::PlatformCallbacks:
            return "platform callbacks";
        case Phase::Late:
            return "late";
        case Phase::EndOfFrame:
            return "end of frame";
        case Phase::Render:
            return "render";
    }
    return "?";
}

void World::set_screen_size(int width, int height) {
    screen_width_ = std::max(1, width);
    screen_height_ = std::max(1, height);
}

// ---- objects -------------------------------------------------------------------------

SceneObject& World::create_object(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), current_scene_));
    SceneObject& object = *objects_.back();
    if (parent) object.transform_.set_parent(parent, false);
    return object;
}

void World::destroy(SceneObject& object) {
    if (object.destroy_pending_) return;
    object.destroy_pending_ = true;
    if (object.observed_) note_observed_change();
    pending_object_destroys_.emplace_back(&object);
}

void World::destroy(Component& component) {
    if (component.destroy_pending_) return;
    if (component.object().observed_) note_observed_change();
    // It stops at once; memory and Refs go at the end of the frame.
    if (component.running_) stop_running(component);
    component.destroy_pending_ = true;
    pending_component_destroys_.emplace_back(&component);
}

void World::destroy_immediate(SceneObject& object) {
    // Gone for every Ref at once; the memory goes at the end of the frame, so that a walk
    // over the objects in progress stays valid.
    destroy_now(object);
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& object : objects_)
        if (object->is_alive() && !object->transform().parent()) out.push_back(object.get());
    return out;
}

std::vector<SceneObject*> World::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& object : objects_)
        if (object->is_alive()) out.push_back(object.get());
    return out;
}

SceneObject* World::find_object(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view root_name = path.substr(0, slash);
    for (SceneObject* root : roots()) {
        if (root->name() != root_name || root->destroy_pending_) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

// ---- lifecycle -----------------------------------------------------------------------

World::LoadBatch::LoadBatch(World& world) : world_(world) {
    if (world_.batch_depth_++ == 0) world_.batch_first_object_ = world_.objects_.size();
}

World::LoadBatch::~LoadBatch() {
    if (--world_.batch_depth_ > 0) return;
    // Parents come before their children in creation order, so this is a pre-order walk.
    const std::size_t end = world_.objects_.size();
    for (std::size_t i = world_.batch_first_object_; i < end; ++i) {
        SceneObject* object = world_.objects_[i].get();
        if (!object->is_alive() || !object->active_in_hierarchy()) continue;
        for (std::size_t c = 0; c < object->components_.size(); ++c) {
            Component& component = *object->components_[c];
            if (!component.created_) world_.create_component(component);
            if (!component.running_ && component.is_active_and_enabled())
                world_.start_running(component);
        }
    }
    // Components the batch added to objects that existed before it.
    auto added = std::move(world_.batch_components_);
    world_.batch_components_.clear();
    for (Ref<Component>& ref : added) {
        Component* component = ref.get();
        if (!component || component->created_ || !component->object().active_in_hierarchy())
            continue;
        world_.create_component(*component);
        if (component->is_alive() && !component->running_ && component->is_active_and_enabled())
            world_.start_running(*component);
    }
}

void World::create_component(Component& component) {
    component.created_ = true;
    fixed_updates_.add(component, component.fixed_update_slot_);
    updates_.add(component, component.update_slot_);
    pending_start_.emplace_back(&component);
    component.on_create();
}

void World::start_running(Component& component) {
    component.running_ = true;
    component.updating_ = component.started_;
    component.on_enable();
}

void World::stop_running(Component& component) {
    component.running_ = false;
    component.updating_ = false;
    for (std::size_t s = 0; s < subsystems_.size(); ++s)
        subsystems_[s]->component_stopped(component);
    component.on_disable();
}

void World::DispatchList::add(Component& component, std::uint32_t& slot) {
    slot = static_cast<std::uint32_t>(components.size());
    components.push_back(&component);
    extend_runs(slot);
}

void World::DispatchList::extend_runs(std::uint32_t entry) {
    const DispatchCall call = Component::dispatch_type(components[entry]->dispatch_type_).*call_of;
    if (!runs.empty() && runs.back().call == call)
        runs.back().end = entry + 1;
    else
        runs.push_back({call, entry, entry + 1});
}

void World::DispatchList::remove(std::uint32_t& slot) {
    if (slot == Component::kNoSlot) return;
    slot = Component::kNoSlot;
    has_gaps = true;
}

// A call may add a component: it lengthens the last run or adds one, and runs from the next
// frame.
void World::DispatchList::run() const {
    const std::size_t count = components.size();
    const std::size_t run_count = runs.size();
    for (std::size_t r = 0; r < run_count; ++r) {
        const Run run = runs[r];
        run.call(components, run.first, std::min<std::size_t>(run.end, count));
    }
}

void World::DispatchList::compact(std::uint32_t Component::*slot) {
    if (!has_gaps) return;
    has_gaps = false;
    // Drops the entries of components taken off (their slot no longer names the entry).
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i];
        if (component->*slot != i) continue;
        component->*slot = kept;
        components[kept++] = component;
    }
    components.resize(kept);
    runs.clear();
    for (std::uint32_t entry = 0; entry < components.size(); ++entry) extend_runs(entry);
}

void World::handle_component_added(Component& component) {
    if (batch_depth_ > 0) {
        batch_components_.emplace_back(&component);
        return;
    }
    SceneObject& object = component.object();
    if (!object.active_in_hierarchy()) return;
    create_component(component);
    if (component.is_alive() && component.is_active_and_enabled() && !component.running_)
        start_running(component);
}

void World::handle_component_enabled_change(Component& component) {
    if (!component.created_) return;
    const bool should_run = component.is_active_and_enabled();
    if (should_run && !component.running_)
        start_running(component);
    else if (!should_run && component.running_)
        stop_running(component);
}

void World::handle_activation_change(SceneObject& object, bool was_active) {
    const bool now_active = object.active_in_hierarchy();
    if (was_active == now_active || batch_depth_ > 0) return;
    propagate_activation(object, now_active);
}

void World::propagate_activation(SceneObject& object, bool active) {
    if (object.destroy_pending_ && active) return;
    for (std::size_t c = 0; c < object.components_.size(); ++c) {
        Component& component = *object.components_[c];
        if (active) {
            if (!component.created_) create_component(component);
            if (component.is_alive() && !component.running_ && component.is_active_and_enabled())
                start_running(component);
        } else if (component.running_) {
            stop_running(component);
        }
        // A callback may have changed the object's activation again; it then handled the rest.
        if (object.active_in_hierarchy() != active) return;
    }
    // A child whose own flag is off was inactive before and stays so, with its subtree. The
    // children as they are now, on a stack the calls below share (callbacks may move them).
    const std::size_t first = activation_stack_.size();
    const std::vector<Transform*>& children = object.transform_.children();
    activation_stack_.insert(activation_stack_.end(), children.begin(), children.end());
    const std::size_t end = activation_stack_.size();
    for (std::size_t i = first; i < end; ++i)
        if (SceneObject& child = activation_stack_[i]->object(); child.active_self_)
            propagate_activation(child, active);
    activation_stack_.resize(first);
}

void World::destroy_now(SceneObject& object) {
    if (!object.is_alive()) return;
    destroy_tree(object);
    object.transform_.detach_from_parent();
}

// Linear in the tree: a destroyed child stays in its parent's list, which is dropped whole
// once every child is done, instead of each child searching it for itself. Walked by index,
// without a copy, so that teardown allocates nothing; a child that a callback adds is
// destroyed too.
void World::destroy_tree(SceneObject& object) {
    if (object.observed_) note_observed_change();
    std::vector<Transform*>& children = object.transform_.children_;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->object().is_alive()) destroy_tree(children[i]->object());
    for (auto& component : object.components_) {
        if (component->is_alive()) destroy_component_now(*component);
    }
    for (Transform* child : children) {
        child->parent_ = nullptr;
        child->local_changed();
    }
    children.clear();
    object.transform_.destroyed();
    object.mark_destroyed();
    has_destroyed_ = true;
}

void World::destroy_component_now(Component& component) {
    if (component.object_ && component.object_->observed_) note_observed_change();
    if (component.running_) stop_running(component);
    if (component.created_) {
        component.on_destroy();
        for (std::size_t s = 0; s < subsystems_.size(); ++s)
            subsystems_[s]->component_destroyed(component);
        fixed_updates_.remove(component.fixed_update_slot_);
        updates_.remove(component.update_slot_);
    }
    component.mark_destroyed();
    has_destroyed_ = true;
}

void World::erase_destroyed() {
    // Compacting the lists a walk in progress indexes would leave it reading past their end;
    // inside a frame the compaction waits for its end.
    if (locked()) return;
    fixed_updates_.compact(&Component::fixed_update_slot_);
    updates_.compact(&Component::update_slot_);
    if (!has_destroyed_) return;
    has_destroyed_ = false;
    for (auto& object : objects_) {
        auto& list = object->components_;
        std::erase_if(list, [](const std::unique_ptr<Component>& c) { return !c->is_alive(); });
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->is_alive(); });
}

void World::flush_destroys() {
    // Destroys requested by on_destroy callbacks are handled in the same pass.
    while (!pending_object_destroys_.empty() || !pending_component_destroys_.empty()) {
        auto components = std::move(pending_component_destroys_);
        pending_component_destroys_.clear();
        for (auto& c : components)
            if (Component* component = c.get()) destroy_component_now(*component);
        auto objects = std::move(pending_object_destroys_);
        pending_object_destroys_.clear();
        for (auto& o : objects)
            if (SceneObject* object = o.get()) destroy_now(*object);
    }
    erase_destroyed();
}

int World::begin_new_scene() {
    assert(!locked() && "begin_new_scene inside a frame: request a scene load instead");
    for (SceneObject* root : roots())
        if (!root->persistent()) destroy_now(*root);
    erase_destroyed();
    return ++current_scene_;
}

// ---- frame loop ----------------------------------------------------------------------

void World::run_pending_starts() {
    if (pending_start_.empty()) return;
    // Taken out by a swap: both lists keep their storage from frame to frame.
    starting_.swap(pending_start_);
    for (const Ref<Component>& ref : starting_) {
        Component* component = ref.get();
        if (!component || component->started_) continue;
        if (!component->is_active_and_enabled()) {
            pending_start_.push_back(ref);  // starts when it first runs
            continue;
        }
        component->started_ = true;
        component->updating_ = component->running_;
        component->on_start();
    }
    starting_.clear();
}

void World::run_phase(Phase phase) {
    phase_ = phase;
    // An index loop: a subsystem may add another (a component it creates may need one); one
    // added to this phase runs in it from this frame.
    const std::vector<Subsystem*>& systems = by_phase_[static_cast<std::size_t>(phase)];
    for (std::size_t s = 0; s < systems.size(); ++s) systems[s]->run(*this);
}

void World::set_phase_timer(PhaseTimer timer) {
    phase_timer_ = timer;
    frame_phases_.fill(0.0);
    phase_seconds_.fill(0.0);
}

void World::lap(Phase phase) {
    if (!phase_timer_) return;
    const double now = phase_timer_();
    frame_phases_[static_cast<std::size_t>(phase)] += now - lap_start_;
    lap_start_ = now;
}

void World::step() {
    assert(!locked() && "World::step inside a frame");
    const int steps = time_.begin_frame(clock_->advance(time_.target_frame_rate()));
    if (phase_timer_) {
        frame_phases_.fill(0.0);
        lap_start_ = phase_timer_();
    }
    {
        Lock lock(*this);
        run_pending_starts();
        run_phase(Phase::Input);
        lap(Phase::Input);
        run_phase(Phase::UiRouting);
        lap(Phase::UiRouting);
        for (int i = 0; i < steps; ++i) {
            time_.set_in_fixed_step(true);
            phase_ = Phase::FixedStep;
            fixed_updates_.run();
            run_phase(Phase::FixedStep);
            time_.set_in_fixed_step(false);
            lap(Phase::FixedStep);
        }
        phase_ = Phase::Update;
        updates_.run();
        run_phase(Phase::Update);
        lap(Phase::Update);
        for (Phase phase :
             {Phase::Agents, Phase::Timeline, Phase::PlatformCallbacks, Phase::Late}) {
            run_phase(phase);
            lap(phase);
        }
    }
    phase_ = Phase::EndOfFrame;
    flush_destroys();
    run_phase(Phase::EndOfFrame);
    lap(Phase::EndOfFrame);
    run_phase(Phase::Render);
    lap(Phase::Render);
    phase_seconds_ = frame_phases_;
    phase_.reset();
}

void World::step_frames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void World::step_seconds(double seconds) {
    const int frames = static_cast<int>(seconds * time_.target_frame_rate() + 0.5);
    step_frames(frames);
}

// By index, as a callback may add objects or components (they hear from the next call on).
template <class Call>
void World::for_each_running(Call call) {
    Lock lock(*this);
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& components = objects_[i]->components_;
        const std::size_t component_count = components.size();
        for (std::size_t c = 0; c < component_count; ++c)
            if (Component& component = *components[c]; component.running_) call(component);
    }
}

void World::application_pause(bool paused) {
    for_each_running([paused](Component& component) { component.on_application_pause(paused); });
}

void World::application_quit() {
    for_each_running([](Component& component) { component.on_application_quit(); });
}

}  // namespace engine
