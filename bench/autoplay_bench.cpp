// The autoplay bot over all 15 levels, headless on the virtual clock from a fresh store: how
// many times faster than real time the game plays (game seconds per wall-clock second), with
// the frames per second. One iteration is the whole run (a minute or two of wall time in a
// Debug build; seconds in Release).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/autoplay.h"
#include "engine/core/log.h"

namespace {

void BM_AutoplayAllLevels(benchmark::State& state) {
    engine::log::set_sink([](const engine::LogLine&) {});
    double game_seconds = 0.0, wall_seconds = 0.0;
    std::int64_t frames = 0;
    bool won = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const app::AutoplayRun run = app::play_autoplay_headless(1, 15, 1);
        wall_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game_seconds += run.game_seconds;
        frames += run.frames;
        won = won && app::all_won(run);
    }
    if (!won) state.SkipWithError("a level was not won");
    state.counters["x_real_time"] = game_seconds / wall_seconds;
    state.counters["frames_per_s"] = static_cast<double>(frames) / wall_seconds;
    state.counters["game_s"] = game_seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
