#pragma once
// GameEvent: an event fields of the game's components carry. Scenes author its calls as
// bindings (a list of engine::EventBinding); code adds listeners. Invoke calls the bindings
// in their authored order, then the listeners in the order they were added. In a scene file
// the field is the list of bindings:
//
//   "onDown": [{"target": "Canvas/Popup", "type": "PopupWinTrain", "operation": "Hide"}]
#include <functional>
#include <vector>

#include "engine/reflect/event_binding.h"
#include "engine/ui/event.h"

class GameEvent {
  public:
    std::vector<engine::EventBinding> bindings;

    engine::ListenerHandle AddListener(std::function<void()> listener) {
        return listeners_.add_listener(std::move(listener));
    }
    bool RemoveListener(engine::ListenerHandle handle) {
        return listeners_.remove_listener(handle);
    }
    void RemoveAllListeners() { listeners_.remove_all_listeners(); }
    // Bindings and listeners.
    std::size_t Count() const { return bindings.size() + listeners_.listener_count(); }

    void Invoke();

  private:
    engine::Event<> listeners_;
};

// Written and read as its bindings; code listeners are not content.
template <>
struct engine::FieldTraits<GameEvent> {
    static Json write(const GameEvent& v, const WriteContext& w);
    static void read(const Json& j, GameEvent& v, ReadContext& c);
};
