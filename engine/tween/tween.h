#pragma once
// Tween: a handle to an animation of a value over a duration, run by the world's Timeline
// (engine/sequence/timeline.h) after the timed sequences of each frame. Tweens are made by the
// functions of engine/tween/tweens.h; this header is the handle and the target they belong to.
//
// A tween starts on the frame after it was made, so that its duration is counted from the
// moment of the call. It first waits its start delay, then reads its start value and runs for
// its duration along its easing (kDefaultEase, out-quad, unless set), on game time (scaled by
// the world's time scale) unless set to real time, times its own time scale. At the end it
// sets the exact end value, then runs its completion callback. A tween whose target is
// destroyed ends silently: no further value is set and no callback runs.
//
// The handle is weak: it reads as inactive once the tween has completed or been killed, and
// every call on an inactive (or empty) handle does nothing.
//
//   engine::Tween t = engine::tween_local_scale(transform(), engine::Vec3(1), 0.2f)
//                         .set_real_time()
//                         .on_complete([this] { ... });
//   t.kill();  // stops where it is; kill(true) jumps to the end and runs the callback
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/ease.h"

namespace engine {

class Component;
class SceneObject;
class Trackable;
class Transform;
class World;

namespace detail {
struct TweenState;
struct PooledTween;

// What a tween animates. begin() reads the start value when the start delay is over;
// apply() sets the value for an eased progress (0 the start, 1 the end).
class TweenBody {
  public:
    virtual ~TweenBody() = default;
    virtual void begin() {}
    virtual void apply(float progress) = 0;
};
}  // namespace detail

// What a tween animates or belongs to (a transform, a scene object or a component): it ends
// with its target, and kill_tweens(target) finds it.
class TweenTarget {
  public:
    TweenTarget(Transform& transform);
    TweenTarget(SceneObject& object);
    TweenTarget(Component& component);

    World& world() const { return *world_; }
    const Trackable& trackable() const { return *trackable_; }

  private:
    World* world_;
    const Trackable* trackable_;
};

class Tween {
  public:
    Tween() = default;

    // Neither completed nor killed (paused and delayed tweens are active).
    bool is_active() const;
    bool is_paused() const;

    Tween& set_ease(Ease ease);
    // Seconds to wait before starting; only before the tween has started.
    Tween& set_delay(float seconds);
    // Runs on real time, ignoring the world's time scale (and going on while it is 0).
    Tween& set_real_time(bool real_time = true);
    // The tween's own speed factor, on top of the world's; 0 holds it.
    Tween& set_time_scale(float scale);
    float time_scale() const;
    // How many times it plays, each time from its start value; -1 repeats forever.
    Tween& set_loops(int loops);
    // Replaces the completion callback.
    Tween& on_complete(std::function<void()> callback);

    void pause();
    void play();
    // Ends it. With `complete`, it first jumps to its end value and runs its callback.
    void kill(bool complete = false);

  private:
    friend class TweenRunner;
    Tween(std::weak_ptr<detail::PooledTween> tween, std::uint32_t generation)
        : tween_(std::move(tween)), generation_(generation) {}
    std::shared_ptr<detail::TweenState> active_state() const;

    // The runner reuses its states: the handle's tween is the one there while the generations
    // agree.
    std::weak_ptr<detail::PooledTween> tween_;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
