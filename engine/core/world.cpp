#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>

namespace engine {
namespace {
World* g_current = nullptr;

double monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

World::World(std::unique_ptr<Clock> clock, std::uint64_t seed)
    : clock_(std::move(clock)), random_(seed), phase_timer_(monotonic_seconds) {
    g_current = this;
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
    component.live_index_ = static_cast<std::uint32_t>(live_.size());
    live_.push_back(&component);
    component.fixed_update_slot_ = static_cast<std::uint32_t>(fixed_updates_.size());
    fixed_updates_.push_back(&component);
    component.update_slot_ = static_cast<std::uint32_t>(updates_.size());
    updates_.push_back(&component);
    pending_start_.emplace_back(&component);
    component.on_create();
}

void World::start_running(Component& component) {
    component.running_ = true;
    component.on_enable();
}

void World::stop_running(Component& component) {
    component.running_ = false;
    for (std::size_t s = 0; s < subsystems_.size(); ++s)
        subsystems_[s]->component_stopped(component);
    component.on_disable();
}

void World::stop_dispatch(std::vector<Component*>& list, std::uint32_t& slot) {
    if (slot == Component::kNoSlot) return;
    list[slot] = nullptr;
    slot = Component::kNoSlot;
    dispatch_has_gaps_ = true;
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
        if (component.live_index_ < live_.size() && live_[component.live_index_] == &component)
            live_[component.live_index_] = nullptr;
        stop_dispatch(fixed_updates_, component.fixed_update_slot_);
        stop_dispatch(updates_, component.update_slot_);
    }
    component.mark_destroyed();
    has_destroyed_ = true;
}

void World::compact(std::vector<Component*>& list, std::uint32_t Component::*slot) {
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->*slot = static_cast<std::uint32_t>(i);
}

void World::erase_destroyed() {
    // Compacting the lists a walk in progress indexes would leave it reading past their end;
    // inside a frame the compaction waits for its end.
    if (locked()) return;
    if (dispatch_has_gaps_) {
        dispatch_has_gaps_ = false;
        compact(fixed_updates_, &Component::fixed_update_slot_);
        compact(updates_, &Component::update_slot_);
    }
    if (!has_destroyed_) return;
    has_destroyed_ = false;
    for (auto& object : objects_) {
        auto& list = object->components_;
        std::erase_if(list, [](const std::unique_ptr<Component>& c) { return !c->is_alive(); });
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->is_alive(); });
    compact(live_, &Component::live_index_);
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
        component->on_start();
    }
    starting_.clear();
}

// By index, each entry read afresh: a call may append to the list (a component created now
// runs from the next frame) or empty an entry.
void World::run_fixed_updates() {
    const std::size_t count = fixed_updates_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = fixed_updates_[i]; c && c->started_ && c->running_) c->on_fixed_update();
}

void World::run_updates() {
    const std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = updates_[i]; c && c->started_ && c->running_) c->on_update();
}

void World::run_phase(Phase phase) {
    phase_ = phase;
    // An index loop: a subsystem may add another (a component it creates may need one); one
    // added to this phase runs in it from this frame.
    const std::vector<Subsystem*>& systems = by_phase_[static_cast<std::size_t>(phase)];
    for (std::size_t s = 0; s < systems.size(); ++s) systems[s]->run(*this);
}

void World::set_phase_timer(PhaseTimer timer) { phase_timer_ = timer ? timer : monotonic_seconds; }

void World::lap(Phase phase) {
    const double now = phase_timer_();
    frame_phases_[static_cast<std::size_t>(phase)] += now - lap_start_;
    lap_start_ = now;
}

void World::step() {
    assert(!locked() && "World::step inside a frame");
    const int steps = time_.begin_frame(clock_->advance(time_.target_frame_rate()));
    frame_phases_.fill(0.0);
    lap_start_ = phase_timer_();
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
            run_fixed_updates();
            run_phase(Phase::FixedStep);
            time_.set_in_fixed_step(false);
            lap(Phase::FixedStep);
        }
        phase_ = Phase::Update;
        run_updates();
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

void World::application_pause(bool paused) {
    Lock lock(*this);
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = live_[i]; c && c->running_) c->on_application_pause(paused);
}

void World::application_quit() {
    Lock lock(*this);
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = live_[i]; c && c->running_) c->on_application_quit();
}

}  // namespace engine
