/*
 * Steps tweens through delay, start, progress and end, and recycles their storage. Ending a tween
 * only marks it finished; update moves marked ones to the free list after its stepping walk, so
 * indices stay valid while callbacks kill or add tweens. A natural end and a completing kill both
 * go through finish, which runs the callback.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <utility>

#include "engine/core/world.h"

namespace engine {
namespace {
// Frame times are floats summed into doubles: 60 frames of 1/60 s must complete 1 s.
constexpr double kEpsilon = 1e-6;
}  // namespace

TweenRunner::TweenRunner() {
    tweens_.reserve(kInitialStates);
    free_.reserve(kInitialStates);
    for (std::size_t i = 0; i < kInitialStates; ++i)
        free_.push_back(std::make_shared<detail::PooledTween>());
}

// Puts the new tween last in the list, where add() picks it up for the handle. A recycled state
// was reset by clear(), so only the fields that differ per tween are set here. A negative duration
// becomes 0, which ends on the first step after any delay.
detail::PooledTween& TweenRunner::make_state(const TweenTarget& target, float duration) {
    if (free_.empty()) {
        tweens_.push_back(std::make_shared<detail::PooledTween>());
    } else {
        tweens_.push_back(std::move(free_.back()));
        free_.pop_back();
    }
    detail::TweenState& state = tweens_.back()->state;
    state.target = &target.trackable();
    state.target_liveness = target.trackable().liveness();
    state.duration = duration > 0.0f ? duration : 0.0f;
    state.created_frame = target.world().time().frame_count();
    return *tweens_.back();
}

void TweenRunner::update(World& world) {
    const Time& time = world.time();
    const std::int64_t frame = time.frame_count();
    // Tweens made during this walk (by callbacks) wait for the next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // This reference survives a callback that grows the list: the list holds pointers, and the
        // states themselves do not move.
        detail::TweenState& state = tweens_[i]->state;
        // A tween made in frame 10 is first stepped in frame 11.
        if (state.finished || state.paused || state.created_frame >= frame) continue;
        if (!state.target_alive()) {
            state.finished = true;
            continue;
        }
        const float seconds = state.real_time ? time.unscaled_delta_time() : time.delta_time();
        advance(state, static_cast<double>(seconds) * state.time_scale);
    }
    // Ended ones go to the free list, cleared for their next tween.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (!tweens_[i]->state.finished) {
            if (kept != i) tweens_[kept] = std::move(tweens_[i]);
            ++kept;
            continue;
        }
        // Clearing destroys the body and raises the generation before the slot can be handed out
        // again.
        tweens_[i]->clear();
        free_.push_back(std::move(tweens_[i]));
    }
    // Slots from `kept` on have been moved from, so only empty pointers are dropped.
    tweens_.resize(kept);
}

void TweenRunner::advance(detail::TweenState& state, double seconds) {
    if (state.delay_left > 0.0) {
        // With 0.05 s left and a step of 0.08 s, this leaves -0.03, and the tween itself advances
        // by 0.03 s.
        state.delay_left -= seconds;
        if (state.delay_left > kEpsilon) return;
        seconds = std::max(0.0, -state.delay_left);  // the rest of the frame goes to the tween
        state.delay_left = 0.0;
    }
    // Runs once per tween, not per loop, so each loop replays from the same start value.
    if (!state.started) {
        state.started = true;
        if (state.body) state.body->begin();
    }
    state.elapsed += seconds;
    // One long step can cross several loops: with a duration of 0.5, 3 loops and 1.2 s elapsed,
    // two loops are counted and 0.2 s remains, a progress of 0.4.
    while (state.elapsed + kEpsilon >= state.duration) {
        const bool last_loop = state.loops >= 0 && ++state.loops_done >= state.loops;
        // An endless loop of no length holds its end value.
        if (last_loop || state.duration <= kEpsilon) {
            // The end is applied without the easing, so the value lands exactly.
            if (state.body) state.body->apply(1.0f);
            if (last_loop) finish(state);
            return;
        }
        state.elapsed -= state.duration;
    }
    if (state.body)
        state.body->apply(
            evaluate_ease(state.ease, static_cast<float>(state.elapsed / state.duration)));
}

void TweenRunner::finish(detail::TweenState& state) {
    state.finished = true;
    // Taken out first, so that a kill from inside the callback finds nothing left to run.
    if (auto callback = std::exchange(state.on_complete, nullptr)) callback();
}

void TweenRunner::kill(detail::TweenState& state, bool complete) {
    if (state.finished) return;
    // With a dead target even a completing kill sets no value and runs no callback.
    if (!complete || !state.target_alive()) {
        state.finished = true;
        return;
    }
    if (state.body) {
        // A body needs its start value even to jump to the end: a shake ends at the start position
        // that begin() reads.
        if (!state.started) {
            state.started = true;
            state.body->begin();
        }
        state.body->apply(1.0f);
    }
    finish(state);
}

int TweenRunner::kill_all(const Trackable& target, bool complete) {
    int killed = 0;
    // By index: completion callbacks may add tweens.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        detail::TweenState& state = tweens_[i]->state;
        // The liveness test matters besides the address, since a new object may sit where a
        // destroyed one was.
        if (state.finished || state.target != &target || !state.target_alive()) continue;
        kill(state, complete);
        ++killed;
    }
    return killed;
}

std::vector<Vec3> TweenRunner::take_points() {
    if (spare_points_.empty()) return {};
    std::vector<Vec3> points = std::move(spare_points_.back());
    spare_points_.pop_back();
    // Clearing keeps the capacity, which is what makes the list worth reusing.
    points.clear();
    return points;
}

void TweenRunner::give_back_points(std::vector<Vec3> points) {
    if (points.capacity() > 0) spare_points_.push_back(std::move(points));
}

std::size_t TweenRunner::active_count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [](const auto& t) { return !t->state.finished && t->state.target_alive(); }));
}

}  // namespace engine
