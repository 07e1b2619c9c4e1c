#pragma once
// Frame time. Game time is real time times the time scale; real ("unscaled") time ignores it.
#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

// Where a frame's real time comes from.
class Clock {
  public:
    virtual ~Clock() = default;
    // Real seconds since the previous call (the first call returns one frame's worth).
    virtual double advance(int target_frame_rate) = 0;
};

// Exactly 1 / target frame rate of real time per frame: headless runs, tests, autoplay.
class VirtualClock final : public Clock {
  public:
    double advance(int target_frame_rate) override;
};

// The machine's monotonic clock: the desktop front end.
class RealClock final : public Clock {
  public:
    double advance(int target_frame_rate) override;

  private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // A long stall (a debugger, a slow load) is not caught up beyond this much game time.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    // Game seconds of this frame; inside a physics step, the step's length.
    float delta_time() const { return in_fixed_step_ ? kFixedDeltaTime : delta_time_; }
    float unscaled_delta_time() const { return unscaled_delta_time_; }
    // Seconds since the start, game and real.
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    float fixed_delta_time() const { return kFixedDeltaTime; }

    float time_scale() const { return time_scale_; }
    void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }

    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int rate) { target_frame_rate_ = rate > 0 ? rate : 60; }

    std::int64_t frame_count() const { return frame_count_; }
    bool in_fixed_step() const { return in_fixed_step_; }

    // Called by the world: starts a frame of `real_seconds` and returns how many physics
    // steps the accumulated game time asks for.
    int begin_frame(double real_seconds);
    void set_in_fixed_step(bool in_step) { in_fixed_step_ = in_step; }

  private:
    float delta_time_ = 0.0f;
    float unscaled_delta_time_ = 0.0f;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    double fixed_accumulator_ = 0.0;
    float time_scale_ = 1.0f;
    int target_frame_rate_ = 60;
    std::int64_t frame_count_ = 0;
    bool in_fixed_step_ = false;
};

}  // namespace engine
