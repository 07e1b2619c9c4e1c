/*
 * Plays named states on separate layers and calls operations on the object's components as time
 * passes the events authored in those states. on_create starts the default states, play switches
 * by name, and on_update moves the layers on through advance, which fires the events passed and
 * follows the links to next states. playback_ holds the live position beside the authored layers,
 * and its generation counter is how the firing loop learns that an event has switched the state
 * under it. The registrations at the top tie the authored data to JSON and reflection.
 */
#include "engine/anim/animation_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace engine {

// ---- authored data -------------------------------------------------------------------

Json FieldTraits<EventArgument>::write(const EventArgument& v, const WriteContext&) {
    return std::visit(
        [](const auto& value) -> Json {
            // The empty argument is written as null, which read turns back into monostate.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
                return nullptr;
            else
                return value;
        },
        v.value);
}

// The JSON type picks the stored type: 2 becomes an int and 2.0 a float. This matters later, since
// to_argument gives an int to a Float operation but refuses a float for an Int one. An integer too
// large for int, such as 3000000000, is reported as a failure rather than cut short.
void FieldTraits<EventArgument>::read(const Json& j, EventArgument& v, ReadContext& c) {
    if (j.is_null())
        v.value = std::monostate{};
    else if (j.is_boolean())
        v.value = j.get<bool>();
    else if (j.is_number_integer() && j.get<long long>() >= std::numeric_limits<int>::min() &&
             j.get<long long>() <= std::numeric_limits<int>::max())
        v.value = j.get<int>();
    else if (j.is_number_float())
        v.value = j.get<float>();
    else if (j.is_string())
        v.value = j.get<std::string>();
    else
        c.fail("an event argument: null, true or false, a number or a text");
}

ENGINE_REGISTER_RECORD(AnimationEvent) {
    type.field("time", &AnimationEvent::time);
    type.field("operation", &AnimationEvent::operation);
    type.field("argument", &AnimationEvent::argument);
}

ENGINE_REGISTER_RECORD(AnimationState) {
    type.field("name", &AnimationState::name);
    type.field("length", &AnimationState::length);
    type.field("loop", &AnimationState::loop);
    type.field("next", &AnimationState::next);
    type.field("events", &AnimationState::events);
}

ENGINE_REGISTER_RECORD(AnimationLayer) {
    type.field("states", &AnimationLayer::states);
    type.field("default_state", &AnimationLayer::default_state);
}

ENGINE_REGISTER_COMPONENT(AnimationController, Component) {
    type.field("layers", &AnimationController::layers);
    // Computed on each read, one entry per layer in layer order, so the index matches the layer
    // number.
    type.property<std::vector<std::string>>("current_states", [](const AnimationController& a) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < a.layers.size(); ++i)
            out.push_back(a.current_state(static_cast<int>(i)));
        return out;
    });
    type.property<std::vector<float>>("normalized_times", [](const AnimationController& a) {
        std::vector<float> out;
        for (std::size_t i = 0; i < a.layers.size(); ++i)
            out.push_back(a.normalized_time(static_cast<int>(i)));
        return out;
    });
    // An event can call this too, since fire also looks at this component; fire_events then sees
    // the generation change and stops.
    type.operation("play", &AnimationController::play_on_base_layer);
}

namespace {

// A state of no length is over as soon as it starts.
bool loops(const AnimationState& state) { return state.loop && state.length > 0.0f; }

// The event's argument as the operation takes it, or nothing when it does not fit.
std::optional<Argument> to_argument(const EventArgument& argument, ArgumentKind kind) {
    const auto& v = argument.value;
    switch (kind) {
        case ArgumentKind::None:
            // An operation without a parameter accepts any event, and the event's argument is
            // ignored.
            return Argument{};
        case ArgumentKind::Bool:
            if (const bool* b = std::get_if<bool>(&v)) return Argument(*b);
            break;
        case ArgumentKind::Int:
            if (const int* i = std::get_if<int>(&v)) return Argument(*i);
            break;
        case ArgumentKind::Float:
            if (const float* f = std::get_if<float>(&v)) return Argument(*f);
            // A whole number in the file is read as an int, so it is widened here for operations
            // that take a float.
            if (const int* i = std::get_if<int>(&v)) return Argument(static_cast<float>(*i));
            break;
        case ArgumentKind::Text:
            if (const std::string* s = std::get_if<std::string>(&v)) return Argument(*s);
            break;
        // An event's argument can't hold a reference to an object or component, so such operations
        // never fit.
        case ArgumentKind::Object:
        case ArgumentKind::Component:
            break;
    }
    return std::nullopt;
}

// current_state returns a reference, so its answer for a layer with no state must be an object
// that outlives the call.
const std::string kNoState;

}  // namespace

// ---- playing -------------------------------------------------------------------------

int AnimationController::find_state(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    // If two states share a name, the first in the list is found.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Null when nothing plays on the layer. Both vectors are checked because playback_ is only sized
// when a state is played, and layers may differ in size from it.
const AnimationState* AnimationController::state_at(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(playback_.size())) return nullptr;
    const int state = playback_[layer].state;
    if (state < 0 || layer >= static_cast<int>(layers.size()) ||
        state >= static_cast<int>(layers[layer].states.size()))
        return nullptr;
    return &layers[layer].states[state];
}

// The layer and state must be valid indexes, as find_state gives them. Raising the generation
// marks even a restart of the same state as a change, and includes_start lets events at exactly
// the starting time fire on the next advance.
void AnimationController::play_index(int layer, int state, double time) {
    if (playback_.size() < layers.size()) playback_.resize(layers.size());
    Playback& p = playback_[layer];
    p.state = state;
    p.time = time;
    p.includes_start = true;
    ++p.generation;
}

void AnimationController::play(std::string_view state, int layer,
                               std::optional<float> normalized_time) {
    const int index = find_state(layer, state);
    if (index < 0) {
        log::warning("animation state \"" + std::string(state) + "\" not found on layer " +
                     std::to_string(layer) + " of " + object().name());
        return;
    }
    // Without a time, asking for the current state leaves it running, so a caller may ask every
    // frame. Passing 0 restarts it.
    if (!normalized_time && current_state(layer) == state) return;
    const AnimationState& s = layers[layer].states[index];
    // The time is a share of the length: 0.25 in a state of 2 seconds starts at 0.5 seconds.
    play_index(layer, index, static_cast<double>(normalized_time.value_or(0.0f)) * s.length);
}

void AnimationController::play_on_base_layer(const std::string& state) { play(state); }

const std::string& AnimationController::current_state(int layer) const {
    const AnimationState* s = state_at(layer);
    return s ? s->name : kNoState;
}

bool AnimationController::is_playing(std::string_view state, int layer) const {
    // Stays true after a state without a loop or a next one has reached its end, because it
    // remains the current state.
    const AnimationState* s = state_at(layer);
    return s && s->name == state;
}

float AnimationController::normalized_time(int layer) const {
    const AnimationState* s = state_at(layer);
    if (!s) return 0.0f;
    // Reads as finished, and keeps the division below from dividing by zero.
    if (s->length <= 0.0f) return 1.0f;
    // A looping state's time is not wrapped, so 2.5 means halfway through the third pass.
    return static_cast<float>(playback_[layer].time / s->length);
}

// ---- advancing -----------------------------------------------------------------------

void AnimationController::on_create() {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const int layer = static_cast<int>(i);
        // A state already played before creation is kept rather than replaced by the default.
        if (state_at(layer) || layers[i].default_state.empty()) continue;
        const int index = find_state(layer, layers[i].default_state);
        if (index < 0)
            log::warning("default animation state \"" + layers[i].default_state +
                         "\" not found on layer " + std::to_string(layer) + " of " +
                         object().name());
        else
            play_index(layer, index, 0.0);
    }
}

void AnimationController::on_update() {
    const double seconds = world().time().delta_time();
    for (std::size_t i = 0; i < playback_.size() && i < layers.size(); ++i) {
        advance(static_cast<int>(i), seconds);
        // An event may have disabled or destroyed this component, so the remaining layers are left
        // alone.
        if (!is_active_and_enabled()) return;
    }
}

void AnimationController::advance(int layer, double seconds) {
    // A chain of states without length could go round for ever: each is visited at most
    // once per frame without time passing.
    std::size_t hops = 0;
    while (const AnimationState* state = state_at(layer)) {
        Playback& p = playback_[layer];
        const double from = p.time;
        // A state that does not loop stops at its length, and the rest of the frame goes to the
        // next one. At 0.75 of 1 second, a step of 0.5 takes it to 1.0 and leaves 0.25 for the
        // next state.
        const double to =
            loops(*state) ? from + seconds : std::min(from + seconds, double{state->length});
        // On false an event has switched the state or turned the component off, so writing the
        // time below would overwrite what the event set up.
        if (!fire_events(layer, from, to, p.includes_start)) return;
        p.time = to;
        p.includes_start = false;
        seconds -= to - from;

        if (loops(*state) || to < state->length || state->next.empty()) return;
        const int next = find_state(layer, state->next);
        if (next < 0) {
            log::warning("next animation state \"" + state->next + "\" not found on layer " +
                         std::to_string(layer) + " of " + object().name());
            return;
        }
        if (++hops > layers[layer].states.size()) return;
        play_index(layer, next, 0.0);
        // With no time left the new state waits at 0 with includes_start still set, so its events
        // at time 0 fire on the next update.
        if (seconds <= 0.0) return;
    }
}

// Fires the events after from and up to and including to; from itself counts only when
// include_from is set, so an event on the border of two frames fires once. The layer must have a
// current state. Returns false when an event switched this layer's state or made the component
// inactive.
bool AnimationController::fire_events(int layer, double from, double to, bool include_from) {
    const AnimationState& state = *state_at(layer);
    if (state.events.empty()) return true;
    occurrences_.clear();
    const bool looping = loops(state);
    const double length = state.length;
    for (std::size_t i = 0; i < state.events.size(); ++i) {
        const double at = state.events[i].time;
        if (!looping) {
            if ((at > from || (include_from && at == from)) && at <= to)
                occurrences_.push_back({at, static_cast<int>(i)});
            continue;
        }
        // Every loop passes the event: at + k × length for k = 0, 1, ...
        double k = std::max(0.0, std::ceil((from - at) / length));
        // The starting k skips the passes already done. With an event at 0.25, length 1 and a
        // frame from 2.5 to 3.5, k is ceil(2.25) = 3, so it fires at 3.25, and 4.25 ends the loop.
        // A long frame over a short state fires it once per pass.
        for (double t = at + k * length; t <= to; t = at + (++k) * length)
            if (t > from || (include_from && t == from))
                occurrences_.push_back({t, static_cast<int>(i)});
    }
    // In time order, events of one time in the order of the list. (A sort, not a stable
    // sort: that would allocate a buffer each time.)
    std::sort(occurrences_.begin(), occurrences_.end(),
              [](const Occurrence& a, const Occurrence& b) {
                  return a.time != b.time ? a.time < b.time : a.event < b.event;
              });

    // Kept to compare after each event: once it differs, the remaining occurrences belong to a
    // state that is no longer playing and are dropped.
    const unsigned generation = playback_[layer].generation;
    for (const Occurrence& occurrence : occurrences_) {
        // While the event runs the state reads as being at the event's time.
        playback_[layer].time = occurrence.time;
        fire(state.events[occurrence.event], state);
        if (playback_[layer].generation != generation || !is_active_and_enabled()) return false;
    }
    return true;
}

void AnimationController::fire(const AnimationEvent& event, const AnimationState& state) {
    bool received = false;
    const auto& components = object().components();
    // Goes by index and reads the size again each time, since an operation may add components
    // while the loop runs.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.is_destroy_pending()) continue;
        const TypeInfo* type = Registry::instance().type_of(component);
        const OperationInfo* operation = type ? type->operation(event.operation) : nullptr;
        if (!operation) continue;
        // Set before the argument is checked, so a misfit logs its own error and not also the one
        // about a missing receiver.
        received = true;
        const std::optional<Argument> argument = to_argument(event.argument, operation->argument);
        if (!argument) {
            log::error("animation event \"" + event.operation + "\" of state \"" + state.name +
                       "\" on " + object().name() + ": its argument does not fit " + type->name() +
                       "." + event.operation);
            // One component's misfit does not keep the event from the others that have the
            // operation.
            continue;
        }
        operation->call(component, *argument);
    }
    if (!received)
        log::error("animation event \"" + event.operation + "\" of state \"" + state.name +
                   "\" on " + object().name() + " has no receiver");
}

}  // namespace engine
