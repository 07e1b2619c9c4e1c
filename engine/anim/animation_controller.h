#pragma once
// AnimationController: named states on layers, played by name.
//
// Each layer plays one state at a time, independently of the others. A state has an authored
// length in seconds and advances on game time while the controller is enabled (switched off,
// nothing advances and no event fires). A non-looping state holds at its end, or goes on to
// its `next` state; a looping state wraps and fires its events on every loop.
//
// An event at a time of its state calls an operation, by name, on the components of the
// controller's object that register one (see registry.h), with the event's argument. It
// fires once each time the state's time passes it, and again only when the state is played
// from a time before it or loops.
//
// Authored as:
//   {"type": "AnimationController", "layers": [
//     {"default_state": "idle", "states": [
//       {"name": "idle", "length": 1, "loop": true},
//       {"name": "open", "length": 0.5, "next": "idle",
//        "events": [{"time": 0.5, "operation": "Complete"}]}]}]}
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/described.h"

namespace engine {

// The argument of an event: none, a bool, a whole number, a number or a text.
struct EventArgument {
    std::variant<std::monostate, bool, int, float, std::string> value;
};

template <>
struct FieldTraits<EventArgument> {
    static Json write(const EventArgument& v, const WriteContext&);
    static void read(const Json& j, EventArgument& v, ReadContext& c);
};

struct AnimationEvent {
    float time = 0.0f;  // seconds into the state, 0 to its length
    std::string operation;
    EventArgument argument;
    ENGINE_DESCRIBED(AnimationEvent)
};

struct AnimationState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::string next;  // played when a non-looping state ends; empty: it holds at its end
    std::vector<AnimationEvent> events;
    ENGINE_DESCRIBED(AnimationState)
};

struct AnimationLayer {
    std::vector<AnimationState> states;
    std::string default_state;  // played when the controller is created; empty: none
    ENGINE_DESCRIBED(AnimationLayer)
};

class AnimationController : public Component {
  public:
    std::vector<AnimationLayer> layers;

    // Plays `state` on `layer`. Without a start time a state already playing there goes on
    // where it is, and another starts from its beginning; with one (normalised: 0 its start,
    // 1 its end) the state starts there, even if it was playing. An unknown state or layer
    // leaves the layer as it is, with a warning.
    void play(std::string_view state, int layer = 0,
              std::optional<float> normalized_time = std::nullopt);

    // The state playing on `layer`; empty when none.
    const std::string& current_state(int layer = 0) const;
    bool is_playing(std::string_view state, int layer = 0) const;
    // Time into the current state over its length: 0 at its start, 1 at its end; a looping
    // state counts on past 1 (2.5 is half way through its third loop). 0 when none plays.
    float normalized_time(int layer = 0) const;

    void on_create() override;
    void on_update() override;

    ENGINE_DESCRIBED(AnimationController)

  private:
    struct Playback {
        int state = -1;               // index into the layer's states
        double time = 0.0;            // seconds since the state's start, loops included
        bool includes_start = false;  // an event at `time` itself is still to fire
        unsigned generation = 0;      // counts plays, so an event's own play is noticed
    };
    struct Occurrence {
        double time;
        int event;
    };

    // The operation scenes bind: plays on layer 0 in the default way.
    void play_on_base_layer(const std::string& state);
    void play_index(int layer, int state, double time);
    void advance(int layer, double seconds);
    // Fires the state's events in (from, to], or [from, to]; false when an event played
    // something else on the layer or switched the controller off.
    bool fire_events(int layer, double from, double to, bool include_from);
    void fire(const AnimationEvent& event, const AnimationState& state);
    const AnimationState* state_at(int layer) const;
    int find_state(int layer, std::string_view name) const;

    std::vector<Playback> playback_;
    std::vector<Occurrence> occurrences_;  // reused from frame to frame
};

}  // namespace engine
