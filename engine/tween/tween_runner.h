#pragma once
// The tweens of a world, stepped once per frame by the Timeline. Delayed calls are tweens
// without a body: their completion is the call.
//
// A tween's state, body included, lives in storage the runner keeps: a state whose tween has
// ended goes to a free list and holds the next tween made, so that a steady stream of tweens
// allocates nothing once the list has grown to the most tweens running at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {

namespace detail {
struct TweenState {
    TweenBody* body = nullptr;  // in its PooledTween's storage; null for a delayed call
    const Trackable* target = nullptr;
    LivenessRef target_liveness;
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

// Room for a body in its state: the largest the engine makes, with a getter and a setter that
// each hold a few references.
inline constexpr std::size_t kTweenBodySize = 128;

// A tween's state and the storage of its body, held by one tween after another.
struct PooledTween {
    PooledTween() = default;
    PooledTween(const PooledTween&) = delete;
    PooledTween& operator=(const PooledTween&) = delete;
    ~PooledTween() { clear(); }

    template <class Body, class... Args>
    void emplace_body(Args&&... args) {
        static_assert(sizeof(Body) <= kTweenBodySize && alignof(Body) <= alignof(std::max_align_t),
                      "a tween body must fit its state's storage");
        state.body = ::new (static_cast<void*>(body_storage)) Body(std::forward<Args>(args)...);
    }
    // Ready for the next tween; handles to the last one read as inactive from now on.
    void clear() {
        if (state.body) state.body->~TweenBody();
        state = TweenState{};
        ++generation;
    }

    TweenState state;
    std::uint32_t generation = 0;  // the tweens it held before its current one
    alignas(std::max_align_t) std::byte body_storage[kTweenBodySize];
};
}  // namespace detail

class TweenRunner {
  public:
    // Tween states made at the start, with room for as many in the lists: a scene's tweens
    // run from these, and play allocates none until more than this run at once.
    static constexpr std::size_t kInitialStates = 32;
    TweenRunner();

    // Takes a new tween with a body of type Body (none for void); it is first stepped on the
    // next frame of the target's world.
    template <class Body = void, class... Args>
    Tween add(const TweenTarget& target, float duration, Args&&... body_args) {
        detail::PooledTween& tween = make_state(target, duration);
        if constexpr (!std::is_void_v<Body>)
            tween.emplace_body<Body>(std::forward<Args>(body_args)...);
        return Tween(tweens_.back(), tween.generation);
    }
    // Advances every tween by the frame's time (game or real, per tween).
    void update(World& world);
    // Kills every tween of `target`; returns how many.
    int kill_all(const Trackable& target, bool complete);
    // Ends a tween, optionally jumping to its end first.
    static void kill(detail::TweenState& state, bool complete);

    // Tweens not yet completed or killed.
    std::size_t active_count() const;

    // A list of points for a body that needs one of any length (a shake's stops); the body
    // hands it back when it ends, so that the next such body reuses its storage.
    std::vector<Vec3> take_points();
    void give_back_points(std::vector<Vec3> points);

  private:
    detail::PooledTween& make_state(const TweenTarget& target, float duration);
    static void advance(detail::TweenState& state, double seconds);
    static void finish(detail::TweenState& state);

    // Before the tweens: their bodies hand lists back here as they are destroyed.
    std::vector<std::vector<Vec3>> spare_points_;
    std::vector<std::shared_ptr<detail::PooledTween>> tweens_;
    std::vector<std::shared_ptr<detail::PooledTween>> free_;  // of tweens that ended
};

}  // namespace engine
