/*
 * Turns each co_await of a timed sequence into a wait that the runner can test, and connects
 * components to that runner. The wait functions describe a wait, and the awaiter either lets the
 * sequence run straight on or stores the wait in the coroutine's promise. start_sequence passes
 * the coroutine to the world's Timeline, whose runner resumes it later; handles refer to it
 * weakly.
 */
#include "engine/sequence/sequence.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sequence/timeline.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception in flight to learn its type. As it is not passed on, the
        // coroutine reaches its final suspend point and the runner sees it as done.
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        log::error("A timed sequence failed.");
    }
}

namespace detail {

bool SequenceAwaiter::await_ready() const {
    switch (wait_.kind) {
        case SequenceWait::Kind::Condition:
            return wait_.condition();
        case SequenceWait::Kind::Tween:
            return !wait_.tween.is_active();
        default:
            // Frame and time waits suspend even for zero seconds, so a loop around wait_seconds(0)
            // takes one step per frame.
            return false;
    }
}

void SequenceAwaiter::await_suspend(Sequence::Frame frame) {
    Sequence::promise_type& promise = frame.promise();
    // The runner sets promise.world before the first resume; without it the clocks could not be
    // read here.
    const Time& time = promise.world->time();
    wait_.since_frame = time.frame_count();
    // Turns a duration into a clock reading: 5 seconds begun at 12 are stored as 17. Real time
    // does the same on the unscaled clock.
    if (wait_.kind == SequenceWait::Kind::GameTime) wait_.seconds += time.time();
    if (wait_.kind == SequenceWait::Kind::RealTime) wait_.seconds += time.unscaled_time();
    promise.wait = std::move(wait_);
}

}  // namespace detail

using detail::SequenceWait;

namespace {
detail::SequenceAwaiter awaiter(SequenceWait::Kind kind, double seconds = 0.0) {
    SequenceWait wait;
    wait.kind = kind;
    wait.seconds = seconds;
    return detail::SequenceAwaiter(std::move(wait));
}
}  // namespace

detail::SequenceAwaiter wait_seconds(float seconds) {
    return awaiter(SequenceWait::Kind::GameTime, seconds);
}

detail::SequenceAwaiter wait_real_seconds(float seconds) {
    return awaiter(SequenceWait::Kind::RealTime, seconds);
}

detail::SequenceAwaiter wait_frame() { return awaiter(SequenceWait::Kind::Frame); }

detail::SequenceAwaiter wait_until(std::function<bool()> condition) {
    SequenceWait wait;
    wait.kind = SequenceWait::Kind::Condition;
    wait.condition = std::move(condition);
    return detail::SequenceAwaiter(std::move(wait));
}

detail::SequenceAwaiter wait_for(Tween tween) {
    SequenceWait wait;
    wait.kind = SequenceWait::Kind::Tween;
    wait.tween = std::move(tween);
    return detail::SequenceAwaiter(std::move(wait));
}

bool SequenceHandle::is_running() const {
    // The runner drops the state some time after the sequence ends, so an expired pointer also
    // means not running.
    auto state = state_.lock();
    return state && !state->finished && !state->stop_requested;
}

void SequenceHandle::stop() {
    if (auto state = state_.lock()) state->runner->stop(*state);
}

SequenceHandle start_sequence(Component& owner, Sequence sequence) {
    if (!owner.is_alive() || !owner.object().active_in_hierarchy()) {
        log::warning("A timed sequence cannot start on the inactive object '" +
                     owner.object().name() + "'.");
        // The sequence parameter still owns its frame and destroys it on return; the body never
        // runs.
        return {};
    }
    return owner.world().ensure_subsystem<Timeline>().sequences().start(owner, std::move(sequence));
}

void stop_sequences(Component& owner) {
    // Without a Timeline no sequence was started, so none is created just to stop nothing.
    if (Timeline* timeline = owner.world().subsystem<Timeline>())
        timeline->sequences().stop_all(owner);
}

}  // namespace engine
