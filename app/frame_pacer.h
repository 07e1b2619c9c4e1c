#pragma once
// Frame pacing and counting for the window.
//
// FramePacer keeps frames on a grid of the target rate: a frame is presented as soon as it is
// drawn, and the pacer then waits on the clock for the rest of its period. A frame that ran
// late does not wait at all, and the next one has what is left of its own period, so a late
// frame costs only its lateness, never a whole period. More than one period behind (a stall),
// the grid starts over from now instead of catching up with a burst of frames.
//
// FrameMeter counts presented frames per second of the wall clock and the work time of each
// frame (from the end of its wait to its present), for --fps.
#include <chrono>
#include <ostream>
#include <vector>

namespace app {

using SteadyClock = std::chrono::steady_clock;

class FramePacer {
  public:
    // The start of the first frame.
    void begin(SteadyClock::time_point now) { slot_start_ = now; }
    // The frame was presented at `now`: when the next frame starts (the caller waits until
    // then).
    SteadyClock::time_point next_frame(SteadyClock::time_point now, int frame_rate);

  private:
    SteadyClock::time_point slot_start_{};
};

class FrameMeter {
  public:
    explicit FrameMeter(std::ostream* out) : out_(out) {}

    // A frame was presented after `work` seconds of work, at `now`, with `draw_calls`.
    void presented(SteadyClock::time_point now, double work, int draw_calls);
    // The closing line: the median presented frames per second, the median frame time.
    void summary() const;

  private:
    std::ostream* out_;
    SteadyClock::time_point second_start_{};
    bool started_ = false;
    int frames_this_second_ = 0;
    std::vector<double> works_this_second_;
    std::vector<int> per_second_;
    std::vector<double> works_;
    long long draw_calls_ = 0;
};

}  // namespace app
