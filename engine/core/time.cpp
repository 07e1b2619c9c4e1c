/*
 * Turns clock readings into game time: a clock gives the frame's real seconds, which begin_frame
 * scales, caps and saves up until they make whole physics steps.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

double VirtualClock::advance(int target_frame_rate) { return 1.0 / target_frame_rate; }

double RealClock::advance(int target_frame_rate) {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 1.0 / target_frame_rate;
    }
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
}

int Time::begin_frame(double real_seconds) {
    unscaled_delta_time_ = static_cast<float>(real_seconds);
    unscaled_time_ += real_seconds;
    const double game_seconds = std::min(real_seconds * time_scale_, double{kMaximumDeltaTime});
    delta_time_ = static_cast<float>(game_seconds);
    time_ += game_seconds;
    ++frame_count_;

    fixed_accumulator_ += game_seconds;
    // A small tolerance so that 0.2 s of 1/60 frames yields exactly 10 steps despite rounding.
    constexpr double kEpsilon = 1e-9;
    int steps = 0;
    // What is left under one step counts towards the next frame: from an empty accumulator, 0.05
    // game seconds give 2 steps and leave about 0.01.
    while (fixed_accumulator_ + kEpsilon >= kFixedDeltaTime) {
        fixed_accumulator_ -= kFixedDeltaTime;
        ++steps;
    }
    return steps;
}

}  // namespace engine
