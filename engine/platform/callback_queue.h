#pragma once
// CallbackQueue: how the platform's SDKs reach the game. An SDK posts a callback (an event, an
// asynchronous result) from wherever it runs, any thread included; the world delivers the
// queued callbacks once per frame, in its platform-callback phase (after the timeline, before
// the late phase), on the main thread, in the order they became due.
//
// A callback may name an owner, the component or object it acts on: if the owner is
// destroyed before delivery, the callback is dropped, never called. A delay counts real
// time (the time scale does not slow an SDK down) from the delivery pass that first sees the
// callback, so a callback posted during a frame with no delay runs in that frame's pass, or
// the next frame's when posted by another callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

class CallbackQueue final : public Subsystem {
  public:
    // The world's queue, added on first use.
    static CallbackQueue& of(World& world);

    // Queues `callback`; safe from any thread.
    void post(std::function<void()> callback, double delay_seconds = 0.0);
    void post(const Trackable& owner, std::function<void()> callback, double delay_seconds = 0.0);

    // Runs every callback that is due. The world calls it once per frame.
    void deliver(World& world);
    // Callbacks not yet delivered (dropped ones included until their turn).
    std::size_t pending() const;

    // The world's platform-callback phase.
    Phase phase() const override { return Phase::PlatformCallbacks; }
    void run(World& world) override { deliver(world); }

  private:
    struct Entry {
        std::function<void()> callback;
        LivenessRef owner;  // null: no owner
        double delay = 0.0;
        double due = 0.0;
        std::uint64_t order = 0;
    };

    mutable std::mutex incoming_mutex_;
    std::vector<Entry> incoming_;
    // Seen by a delivery pass, waiting for their time; kept sorted by (due, order).
    std::vector<Entry> scheduled_;
    std::vector<Entry> due_;  // reused by each pass
    std::uint64_t next_order_ = 0;
};

}  // namespace engine
