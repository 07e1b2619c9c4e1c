/*
 * Turns present times into the start of the next frame and into per-second and whole-run figures.
 * The pacer carries only the start of the current period between calls; the meter closes every
 * elapsed second before it counts the frame that crossed it. Neither reads a clock, so calls must
 * come in time order.
 */
#include "app/frame_pacer.h"

#include <algorithm>

namespace app {
namespace {

// Works on a copy, since nth_element reorders it. An even count gives the upper middle: 4 for {1,
// 2, 4, 8}.
template <class T>
T median(std::vector<T> values) {
    if (values.empty()) return T{};
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

// At 50 frames per second with a slot from 0 ms: presented at 12 returns 20; at 25 returns 25, the
// slot still counted from 20; at 45 the slot restarts at 45.
SteadyClock::time_point FramePacer::next_frame(SteadyClock::time_point now, int frame_rate) {
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(1.0 / std::max(frame_rate, 1)));
    const SteadyClock::time_point slot_end = slot_start_ + period;
    // On time, or late by less than a period: the next frame keeps the grid, and so the rate.
    slot_start_ = now - slot_end < period ? slot_end : now;
    return std::max(slot_start_, now);
}

void FrameMeter::presented(SteadyClock::time_point now, double work, int draw_calls) {
    if (!started_) {
        started_ = true;
        second_start_ = now;
    }
    // A gap of several seconds closes each in turn, so a stall leaves zeros in per_second_.
    while (now - second_start_ >= std::chrono::seconds(1)) {
        per_second_.push_back(frames_this_second_);
        if (out_) {
            std::sort(works_this_second_.begin(), works_this_second_.end());
            const double mid = works_this_second_.empty()
                                   ? 0.0
                                   : works_this_second_[works_this_second_.size() / 2];
            const double worst = works_this_second_.empty() ? 0.0 : works_this_second_.back();
            *out_ << "fps " << frames_this_second_ << " (frame " << mid * 1000.0 << " ms median, "
                  << worst * 1000.0 << " ms slowest, " << draw_calls << " draw calls)" << std::endl;
        }
        frames_this_second_ = 0;
        works_this_second_.resize(0);
        second_start_ += std::chrono::seconds(1);
    }
    ++frames_this_second_;
    works_this_second_.push_back(work);
    works_.push_back(work);
    draw_calls_ += draw_calls;
}

void FrameMeter::summary() const {
    if (!out_ || works_.empty()) return;
    const double calls = static_cast<double>(draw_calls_) / static_cast<double>(works_.size());
    *out_ << "fps: median " << median(per_second_) << " over " << per_second_.size()
          << " s; frame time median " << median(works_) * 1000.0 << " ms; " << calls
          << " draw calls per frame" << std::endl;
}

}  // namespace app
