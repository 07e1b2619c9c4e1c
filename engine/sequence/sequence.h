#pragma once
// Timed sequences: C++20 coroutines started on a component, waiting between their steps.
//
//   engine::Sequence TrainControl::Blow() {
//       for (;;) {
//           co_await engine::wait_seconds(5.0f);  // game time, slowed by the time scale
//           PlayBlow();
//       }
//   }
//   ...
//   blow_ = engine::start_sequence(*this, Blow());
//   blow_.stop();                       // this one
//   engine::stop_sequences(*this);      // every sequence of the component
//
// How they run:
// - start_sequence runs the sequence at once up to its first wait. Later steps run in the
//   world's sequence pass (after the per-frame calls, before the tweens), in start order.
// - A wait never ends in the frame it began: wait_frame() resumes in the next frame, and a
//   wait of seconds resumes in the first frame at which that much time has passed since it
//   began. wait_until and wait_for do not wait at all when already satisfied.
// - A component's sequences end when its object becomes inactive (in the hierarchy) or the
//   component is destroyed; disabling the component alone does not end them (those of a
//   disabled component end at the next sequence pass that finds its object inactive).
//   Starting one on an inactive object is refused with a warning.
// - An ended or stopped sequence never resumes; its frame is destroyed, so its locals'
//   destructors run. A sequence may start and stop sequences, itself included: stopped from
//   inside, it runs on to its next wait (or its end) and ends there.
// - An exception leaving a sequence is written to the error log and ends the sequence.
// - A member function of the owner is the natural form: the owner outlives its sequences. A
//   lambda with captures must itself outlive the sequence (captures live in the lambda, not
//   in the coroutine's frame); pass values as parameters instead.
//
// Delayed calls (run a callable after a delay of game or real time) are tweens without a
// value: engine::delay_call in engine/tween/tweens.h.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/tween/tween.h"

namespace engine {

class Component;
class SequenceRunner;

class Sequence {
  public:
    struct promise_type;
    using Frame = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
    Sequence& operator=(Sequence&& other) = delete;
    ~Sequence() {
        if (frame_) frame_.destroy();  // never started
    }

  private:
    friend class SequenceRunner;
    explicit Sequence(Frame frame) : frame_(frame) {}
    Frame release() { return std::exchange(frame_, {}); }

    Frame frame_;
};

namespace detail {
// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { Frame, GameTime, RealTime, Condition, Tween };
    Kind kind = Kind::Frame;
    double seconds = 0.0;  // GameTime, RealTime: the clock reading to reach once suspended
    std::function<bool()> condition;
    Tween tween;
    std::int64_t since_frame = 0;
};
}  // namespace detail

struct Sequence::promise_type {
    Sequence get_return_object() { return Sequence(Frame::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    World* world = nullptr;
    detail::SequenceWait wait;
};

namespace detail {
class SequenceAwaiter {
  public:
    explicit SequenceAwaiter(SequenceWait wait) : wait_(std::move(wait)) {}
    bool await_ready() const;
    void await_suspend(Sequence::Frame frame);
    void await_resume() const noexcept {}

  private:
    SequenceWait wait_;
};
}  // namespace detail

// Seconds of game time (following the time scale).
detail::SequenceAwaiter wait_seconds(float seconds);
// Seconds of real time (ignoring the time scale).
detail::SequenceAwaiter wait_real_seconds(float seconds);
// Until the next frame's sequence pass.
detail::SequenceAwaiter wait_frame();
// Until `condition` holds, tested once per frame.
detail::SequenceAwaiter wait_until(std::function<bool()> condition);
// Until the tween has completed or been killed.
detail::SequenceAwaiter wait_for(Tween tween);

namespace detail {
struct SequenceState;
}

// A weak handle to a started sequence; empty (default) handles do nothing.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    // Started, and neither ended nor stopped.
    bool is_running() const;
    void stop();

  private:
    friend class SequenceRunner;
    explicit SequenceHandle(std::weak_ptr<detail::SequenceState> state)
        : state_(std::move(state)) {}

    std::weak_ptr<detail::SequenceState> state_;
};

SequenceHandle start_sequence(Component& owner, Sequence sequence);
void stop_sequences(Component& owner);

}  // namespace engine
