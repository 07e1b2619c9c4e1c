#pragma once
// The tweens of a world, stepped once per frame by the Timeline. Delayed calls are tweens
// without a body: their completion is the call.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {

namespace detail {
struct TweenState {
    std::unique_ptr<TweenBody> body;  // null for a delayed call
    const Trackable* target = nullptr;
    std::shared_ptr<const Liveness> target_liveness;
    std::function<void()> on_complete;
    double duration = 0.0;
    double delay_left = 0.0;
    double elapsed = 0.0;
    float time_scale = 1.0f;
    Ease ease = kDefaultEase;
    int loops = 1;
    int loops_done = 0;
    std::int64_t created_frame = 0;
    bool real_time = false;
    bool paused = false;
    bool started = false;
    bool finished = false;

    bool target_alive() const { return target_liveness->alive; }
};
}  // namespace detail

class TweenRunner {
  public:
    // Takes a new tween; it is first stepped on the frame after `current_frame`.
    Tween add(const TweenTarget& target, std::unique_ptr<detail::TweenBody> body, float duration,
              std::int64_t current_frame);
    // Advances every tween by the frame's time (game or real, per tween).
    void update(World& world);
    // Kills every tween of `target`; returns how many.
    int kill_all(const Trackable& target, bool complete);
    // Ends a tween, optionally jumping to its end first.
    static void kill(detail::TweenState& state, bool complete);

    // Tweens not yet completed or killed.
    std::size_t active_count() const;

  private:
    static void advance(detail::TweenState& state, double seconds);
    static void finish(detail::TweenState& state);

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

}  // namespace engine
