/*
 * Owns the coroutine frames of started sequences and drives them from start to end. start() runs a
 * sequence to its first wait, and update() then resumes it whenever its current wait is over.
 * Every ending passes through finish(), which destroys the frame but leaves the entry in states_
 * until update() removes it after its walk, so indexes stay valid meanwhile.
 */
#include "engine/sequence/sequence_runner.h"

#include <algorithm>
#include <utility>

#include "engine/core/world.h"

namespace engine {
namespace {
// Clock readings are sums of frame times: 300 frames at a fifth of 1/60 s make 1 s.
constexpr double kEpsilon = 1e-6;
}  // namespace

SequenceRunner::~SequenceRunner() {
    for (auto& state : states_)
        if (!state->finished) finish(*state);
}

SequenceHandle SequenceRunner::start(Component& owner, Sequence sequence) {
    auto state = std::make_shared<detail::SequenceState>();
    state->frame = sequence.release();
    // A sequence that was moved from has no frame, which gives an empty handle.
    if (!state->frame) return {};
    state->owner = Ref<Component>(owner);
    state->owner_key = &owner;
    state->runner = this;
    state->frame.promise().world = &owner.world();
    // Listed before the first step, so stop_all() called from inside that step finds it. The local
    // shared pointer keeps the state alive throughout.
    states_.push_back(state);
    resume(*state);
    return SequenceHandle(state);
}

void SequenceRunner::stop(detail::SequenceState& state) {
    if (state.finished) return;
    // A frame cannot be destroyed while its code is executing; resume() finishes it once control
    // returns.
    if (state.running) {
        state.stop_requested = true;
        return;
    }
    finish(state);
}

void SequenceRunner::stop_all(const Component& owner) {
    // By index: destroying a frame runs destructors that may start sequences.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        // The reference outlives a growing states_, because the vector holds pointers and the
        // state itself stays put.
        detail::SequenceState& state = *states_[i];
        if (state.owner_key == &owner) stop(state);
    }
}

void SequenceRunner::update(World& world) {
    const Time& time = world.time();
    // Sequences started during this walk ran up to their first wait already.
    const std::size_t count = states_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::SequenceState& state = *states_[i];
        // An earlier step in this walk may have stopped it.
        if (state.finished) continue;
        const Component* owner = state.owner.get();
        if (!owner || !owner->object().active_in_hierarchy()) {
            finish(state);
            continue;
        }
        if (wait_is_over(state.frame.promise().wait, time)) resume(state);
    }
    std::erase_if(states_, [](const auto& state) { return state->finished; });
}

std::size_t SequenceRunner::running_count() const {
    // Ended entries may linger until the next update, so the list's size would count too many.
    return static_cast<std::size_t>(
        std::count_if(states_.begin(), states_.end(),
                      [](const auto& s) { return !s->finished && !s->stop_requested; }));
}

void SequenceRunner::resume(detail::SequenceState& state) {
    state.running = true;
    state.frame.resume();
    state.running = false;
    // done() may be asked because final_suspend keeps the ended frame in existence; otherwise it
    // would already have freed itself.
    if (state.frame.done() || state.stop_requested) finish(state);
}

void SequenceRunner::finish(detail::SequenceState& state) {
    // Marked first: the frame's destructors may stop sequences again.
    state.finished = true;
    // The handle is emptied before the destroy, so the frame is destroyed once only.
    if (auto frame = std::exchange(state.frame, {})) frame.destroy();
}

bool SequenceRunner::wait_is_over(const detail::SequenceWait& wait, const Time& time) {
    using Kind = detail::SequenceWait::Kind;
    // A wait begun in frame 10 is first tested in frame 11, however short it is.
    if (time.frame_count() <= wait.since_frame) return false;
    switch (wait.kind) {
        case Kind::Frame:
            return true;
        case Kind::GameTime:
            // With a target of 17, a reading of 16.9999995 is enough; rounding would otherwise
            // cost one more frame.
            return time.time() + kEpsilon >= wait.seconds;
        case Kind::RealTime:
            return time.unscaled_time() + kEpsilon >= wait.seconds;
        case Kind::Condition:
            return wait.condition();
        case Kind::Tween:
            return !wait.tween.is_active();
    }
    return true;
}

}  // namespace engine
