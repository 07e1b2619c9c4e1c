#pragma once
// SdkEvent<Args...>: an event of a simulated SDK. Each listener names its owner; emitting
// posts one callback per listener to the world's CallbackQueue, so listeners hear the event on
// the main thread at the next delivery, and a listener whose owner is gone hears nothing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/platform/callback_queue.h"

namespace engine {

template <class... Args>
class SdkEvent {
  public:
    using Listener = std::function<void(Args...)>;

    void subscribe(const Trackable& owner, Listener listener) {
        listeners_.push_back({owner.liveness(), std::move(listener)});
    }
    void clear() { listeners_.clear(); }
    std::size_t listener_count() const {
        std::size_t n = 0;
        for (const auto& l : listeners_) n += l.owner->alive ? 1 : 0;
        return n;
    }

    // Queues the event for every listener, after `delay_seconds` of real time.
    void emit(World& world, double delay_seconds, Args... args) {
        std::erase_if(listeners_, [](const Entry& l) { return !l.owner->alive; });
        for (const Entry& l : listeners_) {
            LivenessRef owner = l.owner;
            CallbackQueue::of(world).post(
                [owner, listener = l.listener, args...] {
                    if (owner->alive) listener(args...);
                },
                delay_seconds);
        }
    }

  private:
    struct Entry {
        LivenessRef owner;
        Listener listener;
    };
    std::vector<Entry> listeners_;
};

}  // namespace engine
