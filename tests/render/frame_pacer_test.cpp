// The window's frame pacing and its frames-per-second count, on made-up clock readings.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::chrono_literals;
using app::FrameMeter;
using app::FramePacer;
using app::SteadyClock;

namespace {

constexpr auto kPeriod =
    std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / 60.0));

// Each case: how long each frame's work takes; the starts of the frames after them, as
// periods from the first start.
struct PacingCase {
    const char* name;
    std::vector<double> work;  // in periods
    std::vector<double> starts;
};

TEST(FramePacerTest, KeepsTheRateAndNeverWaitsOutALateFrame) {
    const PacingCase cases[] = {
        {"on time: a grid of periods", {0.3, 0.5, 0.9}, {1, 2, 3}},
        // 1.3 periods of work: presented at once, and the next frame keeps the grid, so two
        // frames take two periods, not three.
        {"late by a little", {1.3, 0.3, 0.3}, {1.3, 2, 3}},
        {"late twice in a row", {1.2, 1.2, 0.2}, {1.2, 2.4, 3}},
        // A stall of several periods starts the grid over instead of a burst of short frames.
        {"a stall", {3.5, 0.3, 0.3}, {3.5, 4.5, 5.5}},
    };
    for (const PacingCase& c : cases) {
        FramePacer pacer;
        const SteadyClock::time_point origin{};
        pacer.begin(origin);
        SteadyClock::time_point start = origin;
        for (std::size_t i = 0; i < c.work.size(); ++i) {
            const auto presented =
                start + std::chrono::duration_cast<SteadyClock::duration>(c.work[i] * kPeriod);
            start = pacer.next_frame(presented, 60);
            const double periods = std::chrono::duration<double>(start - origin) /
                                   std::chrono::duration<double>(kPeriod);
            EXPECT_NEAR(periods, c.starts[i], 1e-6) << c.name << ", frame " << i;
        }
    }
}

TEST(FrameMeterTest, PrintsFramesPerSecondEverySecondAndTheMedianAtTheEnd) {
    std::ostringstream out;
    FrameMeter meter(&out);
    // 3 s: 60, 30 and 59 frames, of 5 ms of work each but for 2 ms in the second second.
    SteadyClock::time_point second{};
    for (const auto& [frames, work] : {std::pair{60, 0.005}, {30, 0.002}, {59, 0.005}}) {
        for (int i = 0; i < frames; ++i)
            meter.presented(second + std::chrono::nanoseconds(1s) * i / frames, work, 8);
        second += 1s;
    }
    meter.presented(second, 0.005, 8);  // closes the third second
    meter.summary();
    const std::string text = out.str();
    EXPECT_NE(text.find("fps 60 (frame 5 ms median"), std::string::npos) << text;
    EXPECT_NE(text.find("fps 30 (frame 2 ms median"), std::string::npos) << text;
    EXPECT_NE(text.find("fps 59 "), std::string::npos) << text;
    EXPECT_NE(text.find("fps: median 59 over 3 s; frame time median 5 ms; 8 draw calls"),
              std::string::npos)
        << text;
}

}  // namespace
